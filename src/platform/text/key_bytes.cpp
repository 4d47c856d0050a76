#include "platform/text/key_bytes.h"

#include <array>
#include <utility>

namespace zeltivor::text {

namespace {

constexpr unsigned char Escape = 0x1b;
constexpr unsigned char Delete = 0x7f;

// What follows the Escape in the sequences of xterm, the Linux console and their kin.
const std::array<std::pair<std::string_view, Key>, 39>& sequences() {
  static const std::array<std::pair<std::string_view, Key>, 39> table{{
      {"[A", extendedKey(ScanCode::Up)},       {"OA", extendedKey(ScanCode::Up)},
      {"[B", extendedKey(ScanCode::Down)},     {"OB", extendedKey(ScanCode::Down)},
      {"[C", extendedKey(ScanCode::Right)},    {"OC", extendedKey(ScanCode::Right)},
      {"[D", extendedKey(ScanCode::Left)},     {"OD", extendedKey(ScanCode::Left)},
      {"[H", extendedKey(ScanCode::Home)},     {"OH", extendedKey(ScanCode::Home)},
      {"[1~", extendedKey(ScanCode::Home)},    {"[7~", extendedKey(ScanCode::Home)},
      {"[F", extendedKey(ScanCode::End)},      {"OF", extendedKey(ScanCode::End)},
      {"[4~", extendedKey(ScanCode::End)},     {"[8~", extendedKey(ScanCode::End)},
      {"[2~", extendedKey(ScanCode::Insert)},  {"[3~", extendedKey(ScanCode::Delete)},
      {"[5~", extendedKey(ScanCode::PageUp)},  {"[6~", extendedKey(ScanCode::PageDown)},
      {"OP", extendedKey(ScanCode::F1)},       {"OQ", extendedKey(ScanCode::F1 + 1)},
      {"OR", extendedKey(ScanCode::F1 + 2)},   {"OS", extendedKey(ScanCode::F1 + 3)},
      {"[11~", extendedKey(ScanCode::F1)},     {"[12~", extendedKey(ScanCode::F1 + 1)},
      {"[13~", extendedKey(ScanCode::F1 + 2)}, {"[14~", extendedKey(ScanCode::F1 + 3)},
      {"[[A", extendedKey(ScanCode::F1)},      {"[[B", extendedKey(ScanCode::F1 + 1)},
      {"[[C", extendedKey(ScanCode::F1 + 2)},  {"[[D", extendedKey(ScanCode::F1 + 3)},
      {"[[E", extendedKey(ScanCode::F1 + 4)},  {"[15~", extendedKey(ScanCode::F1 + 4)},
      {"[17~", extendedKey(ScanCode::F1 + 5)}, {"[18~", extendedKey(ScanCode::F1 + 6)},
      {"[19~", extendedKey(ScanCode::F1 + 7)}, {"[20~", extendedKey(ScanCode::F1 + 8)},
      {"[21~", extendedKey(ScanCode::F10)},
  }};
  return table;
}

// Whether the sequence after its Escape is complete: "O" and one letter, "[[" and one letter,
// or "[", parameters and a final byte.
bool sequenceComplete(std::string_view body) {
  if (body.size() < 2) return false;
  if (body[0] == 'O') return true;
  if (body[1] == '[') return body.size() == 3;
  const auto last = static_cast<unsigned char>(body.back());
  return last >= 0x40 && last <= 0x7e;
}

}  // namespace

void KeyBytes::feed(std::string_view bytes, KeyQueue& keys) {
  for (const char value : bytes) byte(static_cast<unsigned char>(value), keys);
}

void KeyBytes::finish(KeyQueue& keys) {
  utf8_.reset();
  if (sequence_.empty()) return;
  const std::string rest = std::exchange(sequence_, {}).substr(1);
  keys.push_back(KeyText::Escape);
  for (const char value : rest) character(static_cast<unsigned char>(value), keys);
}

void KeyBytes::byte(unsigned char value, KeyQueue& keys) {
  if (!sequence_.empty()) return sequenceByte(value, keys);
  if (value == Escape) {
    utf8_.reset();  // a character it cuts short is none
    sequence_.push_back(static_cast<char>(value));
    return;
  }
  character(value, keys);
}

void KeyBytes::sequenceByte(unsigned char value, KeyQueue& keys) {
  const bool introducer = value == '[' || value == 'O';
  if (sequence_.size() == 1 && !introducer) {
    // Escape, then an ordinary key: both as typed.
    sequence_.clear();
    keys.push_back(KeyText::Escape);
    return byte(value, keys);
  }
  sequence_.push_back(static_cast<char>(value));
  const std::string_view body = std::string_view(sequence_).substr(1);
  if (!sequenceComplete(body)) return;
  for (const auto& [known, key] : sequences()) {
    if (known == body) keys.push_back(key);
  }
  // A sequence of a key the game's keyboard does not have (a modified arrow, say) gives none.
  sequence_.clear();
}

void KeyBytes::character(unsigned char value, KeyQueue& keys) {
  // Bytes beyond ASCII are UTF-8: one key a character, where code page 437 has it.
  const std::optional<char32_t> character = utf8_.take(value);
  if (!character) return;
  if (*character == '\n' || *character == '\r') {
    keys.push_back(KeyText::Enter);
  } else if (*character == Delete || *character == '\b') {
    keys.push_back(KeyText::Backspace);
  } else if (*character == 0) {
    keys.push_back(extendedKey(3));  // Ctrl+2, as the PC keyboard gives it
  } else if (*character < 0x20) {
    keys.push_back(ordinaryKey(static_cast<char>(*character)));
  } else if (const std::optional<char> code = codePage437Character(*character)) {
    keys.push_back(ordinaryKey(*code));
  }
}

}  // namespace zeltivor::text
