#include "shown_argument.h"

#include <cstdio>

namespace zeltivor {

namespace {

constexpr std::size_t ShownArgumentLength = 60;

}  // namespace

std::string shownArgument(std::string_view argument) {
  std::string shown;
  for (std::size_t i = 0; i < argument.size() && i < ShownArgumentLength; ++i) {
    const auto byte = static_cast<unsigned char>(argument[i]);
    if (byte >= ' ' && byte <= '~' && byte != '\\') {
      shown += static_cast<char>(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    }
  }
  if (argument.size() > ShownArgumentLength) shown += "...";
  return shown;
}

}  // namespace zeltivor
