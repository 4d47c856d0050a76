#pragma once

#include <cstddef>
#include <string_view>

namespace zeltivor {

// How many bytes of the text's start are the byte-order mark of UTF-8, which some editors begin
// a text file with: none when it has no mark.
inline std::size_t byteOrderMarkLength(std::string_view text) {
  constexpr std::string_view ByteOrderMark = "\xef\xbb\xbf";
  return text.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0;
}

}  // namespace zeltivor
