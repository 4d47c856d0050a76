#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace zeltivor {

// A whole number from `lowest` to `highest`, written in decimal digits and nothing else: as
// options and kept settings give one.
inline std::optional<int> parseWholeNumber(std::string_view text, int lowest, int highest) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size() || text.starts_with('-') ||
      number < lowest || number > highest) {
    return std::nullopt;
  }
  return number;
}

}  // namespace zeltivor
