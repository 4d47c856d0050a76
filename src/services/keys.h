#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace zeltivor {

// A key as the keyboard reports it: one character for an ordinary key, or a NUL character
// followed by the scan code for a key without a character.
using Key = std::string;

// Keys typed and not yet taken, oldest first. Nothing is ever dropped.
using KeyQueue = std::deque<Key>;

namespace ScanCode {
inline constexpr std::uint8_t F1 = 59;  // F1 to F10 are 59 to 68
inline constexpr std::uint8_t F10 = 68;
inline constexpr std::uint8_t Home = 71;
inline constexpr std::uint8_t Up = 72;
inline constexpr std::uint8_t PageUp = 73;
inline constexpr std::uint8_t Left = 75;
inline constexpr std::uint8_t Right = 77;
inline constexpr std::uint8_t End = 79;
inline constexpr std::uint8_t Down = 80;
inline constexpr std::uint8_t PageDown = 81;
inline constexpr std::uint8_t Insert = 82;
inline constexpr std::uint8_t Delete = 83;
}  // namespace ScanCode

namespace KeyText {
inline const Key Enter = "\r";
inline const Key Escape = "\x1b";
inline const Key Backspace = "\b";
inline const Key Tab = "\t";
}  // namespace KeyText

inline Key ordinaryKey(char character) {
  return Key(1, character);
}

inline Key extendedKey(std::uint8_t scanCode) {
  return Key{'\0', static_cast<char>(scanCode)};
}

}  // namespace zeltivor
