#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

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

// With Alt the original keyboard types no character but the key's scan code: the letter keys
// by their place, the top row's digits and the two keys after them from 120 on. The key is
// named by what it types unshifted on a US keyboard ('a' to 'z', '0' to '9', '-', '='); any
// other key gives nothing with Alt.
inline std::optional<Key> keyWithAlt(char unshifted) {
  constexpr std::string_view Rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm", "1234567890-="};
  constexpr std::uint8_t RowStarts[] = {16, 30, 44, 120};
  for (std::size_t row = 0; row < std::size(Rows); ++row) {
    if (const std::size_t at = Rows[row].find(unshifted); at != std::string_view::npos) {
      return extendedKey(static_cast<std::uint8_t>(RowStarts[row] + at));
    }
  }
  return std::nullopt;
}

}  // namespace zeltivor
