#include "platform/posix/key_sequences.h"

#include <array>
#include <utility>

namespace zeltivor::posix {

namespace {

constexpr char Escape = '\x1b';

// Longer than any key's sequence: bytes that go on as one beyond it are no key's.
constexpr std::size_t MostSequenceBytes = 32;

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

bool isParameter(char value) {
  return value >= 0x30 && value <= 0x3f;
}
bool isIntermediate(char value) {
  return value >= 0x20 && value <= 0x2f;
}
bool isFinal(char value) {
  return value >= 0x40 && value <= 0x7e;
}

// The bytes after the introducer: parameters, then intermediates, then the final byte.
SequenceProgress controlSequenceProgress(std::string_view rest) {
  std::size_t at = 0;
  while (at < rest.size() && isParameter(rest[at])) ++at;
  while (at < rest.size() && isIntermediate(rest[at])) ++at;
  if (at == rest.size()) return SequenceProgress::Unfinished;
  if (at + 1 == rest.size() && isFinal(rest[at])) return SequenceProgress::Complete;
  return SequenceProgress::Broken;
}

}  // namespace

SequenceProgress sequenceProgress(std::string_view afterEscape) {
  if (afterEscape.size() > MostSequenceBytes) return SequenceProgress::Broken;
  std::string_view body = afterEscape;
  if (body.starts_with(Escape)) body.remove_prefix(1);
  if (body.empty()) return SequenceProgress::Unfinished;
  const char introducer = body.front();
  if (introducer != '[' && introducer != 'O') return SequenceProgress::Broken;
  const std::string_view rest = body.substr(1);
  if (introducer == '[' && rest.starts_with('[')) {
    // The Linux console's function keys: exactly one letter after "[[".
    if (rest.size() == 1) return SequenceProgress::Unfinished;
    if (rest.size() == 2 && isFinal(rest[1])) return SequenceProgress::Complete;
    return SequenceProgress::Broken;
  }
  return controlSequenceProgress(rest);
}

std::optional<Key> sequenceKey(std::string_view afterEscape) {
  for (const auto& [known, key] : sequences()) {
    if (known == afterEscape) return key;
  }
  return std::nullopt;
}

}  // namespace zeltivor::posix
