#include "platform/text/key_bytes.h"

#include <utility>

#include "platform/posix/key_sequences.h"

namespace zeltivor::text {

namespace {

constexpr unsigned char Escape = 0x1b;
constexpr unsigned char Delete = 0x7f;
constexpr unsigned char CtrlQ = 0x11;

}  // namespace

void KeyBytes::feed(std::string_view bytes, KeyQueue& keys) {
  for (const char value : bytes) {
    if (quitTyped_) return;
    byte(static_cast<unsigned char>(value), keys);
  }
}

void KeyBytes::finish(KeyQueue& keys) {
  utf8_.reset();
  giveBack(keys);
}

void KeyBytes::giveBack(KeyQueue& keys) {
  if (sequence_.empty()) return;
  const std::string rest = std::exchange(sequence_, {}).substr(1);
  keys.push_back(KeyText::Escape);
  for (const char value : rest) character(static_cast<unsigned char>(value), keys);
}

void KeyBytes::byte(unsigned char value, KeyQueue& keys) {
  // With Alt too, or in the middle of a character: whatever began is dropped.
  if (value == CtrlQ) {
    quitTyped_ = true;
    sequence_.clear();
    utf8_.reset();
    return;
  }
  if (!sequence_.empty()) return sequenceByte(value, keys);
  if (value == Escape) {
    utf8_.reset();  // a character it cuts short is none
    sequence_.push_back(static_cast<char>(value));
    return;
  }
  character(value, keys);
}

void KeyBytes::sequenceByte(unsigned char value, KeyQueue& keys) {
  sequence_.push_back(static_cast<char>(value));
  const std::string_view body = std::string_view(sequence_).substr(1);
  switch (posix::sequenceProgress(body)) {
    case posix::SequenceProgress::Unfinished:
      return;
    case posix::SequenceProgress::Complete:
      // A sequence of a key the game's keyboard does not have (a modified arrow, say) gives none.
      if (const std::optional<Key> key = posix::sequenceKey(body)) keys.push_back(*key);
      sequence_.clear();
      return;
    case posix::SequenceProgress::Broken:
      // No key's sequence: the keys as typed, and the byte that broke it begins afresh.
      sequence_.pop_back();
      giveBack(keys);
      byte(value, keys);
      return;
  }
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
