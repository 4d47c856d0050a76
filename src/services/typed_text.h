#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "services/keys.h"

namespace zeltivor {

// The character a typed character is on the original machine, whose keyboard typed code page
// 437: a printable ASCII character as itself, any other by the code page's upper half. None for
// control characters, whose keys come as key presses, nor for characters the code page lacks.
std::optional<char> codePage437Character(char32_t character);

// Decodes UTF-8 that comes a byte at a time. A stray continuation byte, a byte that begins no
// character, a character cut short and one written longer than it needs give no character;
// the byte that cuts a character short begins the next.
class Utf8Decoder {
 public:
  // The character this byte completes, if it completes one.
  std::optional<char32_t> take(unsigned char byte);
  // Whether a character has begun and waits for the rest of its bytes.
  bool midCharacter() const { return left_ > 0; }
  // Forgets a character begun.
  void reset() { left_ = 0; }

 private:
  char32_t character_ = 0;
  char32_t least_ = 0;  // the least character of the length begun; below it, the form is overlong
  unsigned left_ = 0;
};

// The keys of a piece of typed text (UTF-8), one for each character of code page 437 in it, in
// order.
std::vector<Key> keysForTypedText(std::string_view utf8);

}  // namespace zeltivor
