#include "platform/headless/key_script.h"

#include <array>
#include <optional>
#include <sstream>

#include "shown_argument.h"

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

// Longer than any key's name, so that a name cut here is known to be wrong.
constexpr std::size_t MaximumNameLength = 16;

}  // namespace

KeyScriptReader::KeyScriptReader(std::istream& script, LineBreaks lineBreaks)
    : script_(script), lineBreaks_(lineBreaks) {}

int KeyScriptReader::take() {
  const int c = script_.get();
  if (c != std::char_traits<char>::eof()) ++position_;
  return c;
}

std::optional<Key> KeyScriptReader::fail(std::string message) {
  error_ = KeyScriptError{std::move(message)};
  return std::nullopt;
}

std::optional<Key> KeyScriptReader::next() {
  if (error_) return std::nullopt;
  constexpr int End = std::char_traits<char>::eof();
  int c = take();
  while (lineBreaks_ == LineBreaks::Skipped && (c == '\n' || c == '\r')) c = take();
  if (c == End) return std::nullopt;
  if (!isPrintable(static_cast<char>(c))) {
    return fail("character " + std::to_string(c) + " at position " + std::to_string(position_) +
                " is not a printable key; write special keys as {NAME}");
  }
  if (c != '{') return ordinaryKey(static_cast<char>(c));
  const std::size_t opened = position_;
  std::string name;
  bool cut = false;
  for (c = take(); c != '}'; c = take()) {
    if (c == '{' && name.empty()) return ordinaryKey('{');
    if (c == End) return fail("unclosed '{' at position " + std::to_string(opened));
    // No key's name is longer: the rest of a long one is passed over, never kept.
    if (name.size() == MaximumNameLength) {
      cut = true;
    } else {
      name += static_cast<char>(c);
    }
  }
  const std::optional<Key> key = cut ? std::nullopt : keyNamed(name);
  if (!key) {
    return fail("unknown key name {" + shownArgument(name) + (cut ? "...}" : "}") +
                " at position " + std::to_string(opened));
  }
  return key;
}

std::variant<std::vector<Key>, KeyScriptError> parseKeyScript(std::string_view script) {
  std::istringstream stream{std::string(script)};
  KeyScriptReader reader(stream, KeyScriptReader::LineBreaks::Refused);
  std::vector<Key> keys;
  while (auto key = reader.next()) keys.push_back(std::move(*key));
  if (reader.error()) return *reader.error();
  return keys;
}

std::string formatKey(const Key& key) {
  if (key == "{") return "{{";
  for (const NamedKey& named : namedKeys()) {
    if (named.key == key) return std::string("{").append(named.name).append("}");
  }
  return key;
}

}  // namespace zeltivor::headless
