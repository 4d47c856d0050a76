#include "shown_argument.h"

#include <cstdio>

namespace zeltivor {

namespace {

constexpr std::size_t ShownLength = 60;

}  // namespace

std::string shownText(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= ' ' && byte <= '~' && byte != '\\') {
      shown += c;
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", byte);
      shown += code;
    }
  }
  return shown;
}

std::string shownArgument(std::string_view argument) {
  if (argument.size() <= ShownLength) return shownText(argument);
  return shownText(argument.substr(0, ShownLength)) + "...";
}

std::string quotedArgument(std::string_view argument) {
  // Appended rather than "'" + ...: that makes g++ 12 at -O2 warn of an overlap (-Wrestrict)
  // that is not there.
  return std::string("'").append(shownArgument(argument)).append("'");
}

std::string shownPath(std::string_view path) {
  if (path.size() <= ShownLength) return shownText(path);
  return "..." + shownText(path.substr(path.size() - ShownLength));
}

}  // namespace zeltivor
