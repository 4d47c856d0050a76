#include "platform/headless/key_script.h"

#include <array>
#include <optional>

namespace zeltivor::headless {

namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

const std::array<NamedKey, 24>& namedKeys() {
  static const std::array<NamedKey, 24> keys{{
      {"ENTER", KeyText::Enter},
      {"ESC", KeyText::Escape},
      {"BACKSPACE", KeyText::Backspace},
      {"TAB", KeyText::Tab},
      {"F1", extendedKey(ScanCode::F1)},
      {"F2", extendedKey(ScanCode::F1 + 1)},
      {"F3", extendedKey(ScanCode::F1 + 2)},
      {"F4", extendedKey(ScanCode::F1 + 3)},
      {"F5", extendedKey(ScanCode::F1 + 4)},
      {"F6", extendedKey(ScanCode::F1 + 5)},
      {"F7", extendedKey(ScanCode::F1 + 6)},
      {"F8", extendedKey(ScanCode::F1 + 7)},
      {"F9", extendedKey(ScanCode::F1 + 8)},
      {"F10", extendedKey(ScanCode::F10)},
      {"UP", extendedKey(ScanCode::Up)},
      {"DOWN", extendedKey(ScanCode::Down)},
      {"LEFT", extendedKey(ScanCode::Left)},
      {"RIGHT", extendedKey(ScanCode::Right)},
      {"HOME", extendedKey(ScanCode::Home)},
      {"END", extendedKey(ScanCode::End)},
      {"PGUP", extendedKey(ScanCode::PageUp)},
      {"PGDN", extendedKey(ScanCode::PageDown)},
      {"INS", extendedKey(ScanCode::Insert)},
      {"DEL", extendedKey(ScanCode::Delete)},
  }};
  return keys;
}

std::optional<Key> keyNamed(std::string_view name) {
  for (const NamedKey& named : namedKeys()) {
    if (named.name == name) return named.key;
  }
  return std::nullopt;
}

bool isPrintable(char c) {
  return c >= ' ' && c <= '~';
}

}  // namespace

std::variant<std::vector<Key>, KeyScriptError> parseKeyScript(std::string_view script) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (!isPrintable(c)) {
      return KeyScriptError{"character " + std::to_string(static_cast<unsigned char>(c)) +
                            " at position " + std::to_string(i + 1) +
                            " is not a printable key; write special keys as {NAME}"};
    }
    if (c != '{') {
      keys.push_back(ordinaryKey(c));
      continue;
    }
    if (i + 1 < script.size() && script[i + 1] == '{') {
      keys.push_back(ordinaryKey('{'));
      ++i;
      continue;
    }
    const std::size_t close = script.find('}', i + 1);
    if (close == std::string_view::npos) {
      return KeyScriptError{"unclosed '{' at position " + std::to_string(i + 1)};
    }
    const std::string_view name = script.substr(i + 1, close - i - 1);
    const std::optional<Key> key = keyNamed(name);
    if (!key) return KeyScriptError{"unknown key name {" + std::string(name) + "}"};
    keys.push_back(*key);
    i = close;
  }
  return keys;
}

std::string formatKey(const Key& key) {
  if (key == "{") return "{{";
  for (const NamedKey& named : namedKeys()) {
    if (named.key == key) return "{" + std::string(named.name) + "}";
  }
  return key;
}

}  // namespace zeltivor::headless
