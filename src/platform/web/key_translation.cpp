#include "platform/web/key_translation.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "services/typed_text.h"

namespace zeltivor::web {

namespace {

using NamedKey = std::pair<std::string_view, std::uint8_t>;

constexpr std::array<NamedKey, 20> ScanCodesByName{{
    {"F1", ScanCode::F1},         {"F2", ScanCode::F1 + 1},      {"F3", ScanCode::F1 + 2},
    {"F4", ScanCode::F1 + 3},     {"F5", ScanCode::F1 + 4},      {"F6", ScanCode::F1 + 5},
    {"F7", ScanCode::F1 + 6},     {"F8", ScanCode::F1 + 7},      {"F9", ScanCode::F1 + 8},
    {"F10", ScanCode::F10},       {"Home", ScanCode::Home},      {"ArrowUp", ScanCode::Up},
    {"PageUp", ScanCode::PageUp}, {"ArrowLeft", ScanCode::Left}, {"ArrowRight", ScanCode::Right},
    {"End", ScanCode::End},       {"ArrowDown", ScanCode::Down}, {"PageDown", ScanCode::PageDown},
    {"Insert", ScanCode::Insert}, {"Delete", ScanCode::Delete},
}};

std::optional<Key> controlKey(std::string_view name) {
  if (name == "Enter") return KeyText::Enter;
  if (name == "Escape") return KeyText::Escape;
  if (name == "Backspace") return KeyText::Backspace;
  for (const auto& [keyName, scanCode] : ScanCodesByName) {
    if (keyName == name) return extendedKey(scanCode);
  }
  return std::nullopt;
}

// Alt with a letter, a digit, '-' or '=' types no character: the game hears the key's scan
// code. By the key's place (its code names the US key there), whatever the layout.
std::optional<Key> altKey(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return keyWithAlt(static_cast<char>(code[3] - 'A' + 'a'));
  }
  if (code.size() == 6 && code.starts_with("Digit")) return keyWithAlt(code[5]);
  if (code == "Minus") return keyWithAlt('-');
  if (code == "Equal") return keyWithAlt('=');
  return std::nullopt;
}

}  // namespace

std::optional<Key> keyForKeyPress(const KeyPress& press) {
  // Tab moves the focus through the page, as on any page, so that a keyboard can reach the
  // page's controls and leave it. The game loses nothing: it takes Tab only as a key that names
  // no column or as any key, which every other key is too.
  if (press.meta || press.key == "Tab") return std::nullopt;
  if (auto key = controlKey(press.key)) return key;
  if (press.alt && !press.ctrl) return altKey(press.code);
  // A key that types a character names it; the names of other keys are longer.
  const std::vector<Key> typed = keysForTypedText(press.key);
  if (typed.size() != 1) return std::nullopt;
  const char character = typed.front()[0];
  // Ctrl with a letter types a control character, as on the keyboard the game was made for;
  // Ctrl with Alt is how some layouts type their third character on a key (AltGr).
  if (press.ctrl && !press.alt) {
    const char upper = (character >= 'a' && character <= 'z') ? character - 'a' + 'A' : character;
    if (upper >= 'A' && upper <= 'Z') return ordinaryKey(static_cast<char>(upper - 'A' + 1));
    return std::nullopt;
  }
  return ordinaryKey(character);
}

}  // namespace zeltivor::web
