#include "services/numbers.h"

#include <cassert>
#include <cmath>
#include <version>

#if __cpp_lib_to_chars >= 201611L
#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>
#else
#include <cstdlib>
#include <string>
#endif

namespace zeltivor {

int roundToInt(double number) {
  const double rounded = std::round(number);  // halves away from zero
  assert(rounded >= -32768.0 && rounded <= 32767.0 && "rounded value out of range");
  return static_cast<int>(rounded);
}

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The length of the decimal number (sign, digits, point, exponent) at the start of text.
std::size_t numberLength(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t mantissaStart = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  if (i < text.size() && text[i] == '.') ++i;
  while (i < text.size() && isDigit(text[i])) ++i;
  const std::string_view mantissa = text.substr(mantissaStart, i - mantissaStart);
  if (mantissa.find_first_of("0123456789") == std::string_view::npos) return 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

#if __cpp_lib_to_chars >= 201611L
// The power of ten of a number's first significant digit, its exponent applied (2 for 123,
// -2 for 0.05E0): for a number beyond a float's range, the end it is beyond. An exponent too
// long to count outweighs any mantissa.
long long leadingPowerOfTen(std::string_view number) {
  const std::size_t exponentAt = std::min(number.find_first_of("Ee"), number.size());
  const std::string_view mantissa = number.substr(0, exponentAt);
  const auto point = static_cast<long long>(std::min(mantissa.find('.'), mantissa.size()));
  const auto first = static_cast<long long>(mantissa.find_first_of("123456789"));
  const long long power = first < point ? point - first - 1 : point - first;
  if (exponentAt == number.size()) return power;
  std::string_view digits = number.substr(exponentAt + 1);
  const bool negative = digits.front() == '-';
  if (negative || digits.front() == '+') digits.remove_prefix(1);
  long long exponent = 0;
  if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc{}) {
    exponent = std::numeric_limits<long long>::max() / 2;
  }
  return negative ? power - exponent : power + exponent;
}

// A decimal number's value, the same in every locale: the point is always '.'.
float decimalValue(std::string_view number) {
  if (number.front() == '+') number.remove_prefix(1);  // from_chars takes no plus sign
  float value = 0.0f;
  if (std::from_chars(number.data(), number.data() + number.size(), value).ec ==
      std::errc::result_out_of_range) {
    const float magnitude =
        leadingPowerOfTen(number) > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    value = std::copysign(magnitude, number.front() == '-' ? -1.0f : 1.0f);
  }
  return value;
}
#else
// The web page's C++ library reads no floats with from_chars; its C library's strtof takes the
// point as '.' in every locale.
float decimalValue(std::string_view number) {
  return std::strtof(std::string(number).c_str(), nullptr);
}
#endif

}  // namespace

float parseNumber(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0.0f;
  text.remove_prefix(start);
  const std::string_view number = text.substr(0, numberLength(text));
  return number.empty() ? 0.0f : decimalValue(number);
}

}  // namespace zeltivor
