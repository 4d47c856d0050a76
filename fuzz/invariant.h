#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace zeltivor::fuzzing {

// Ends the fuzzer's run with the invariant that broke, for libFuzzer to keep the input.
inline void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// A message for the user: one line of printable text.
inline void requireOneLine(std::string_view message, const char* what) {
  require(!message.empty(), what);
  for (const char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    require(byte >= ' ' && byte != 0x7f, what);
  }
}

}  // namespace zeltivor::fuzzing
