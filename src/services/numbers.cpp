#include "services/numbers.h"

#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace zeltivor {

int roundToInt(double number) {
  const double rounded = std::round(number);  // halves away from zero
  assert(rounded >= -32768.0 && rounded <= 32767.0 && "rounded value out of range");
  return static_cast<int>(rounded);
}

namespace {

bool isDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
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

}  // namespace

float parseNumber(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0.0f;
  text.remove_prefix(start);
  const std::size_t length = numberLength(text);
  if (length == 0) return 0.0f;
  const std::string number(text.substr(0, length));
  return std::strtof(number.c_str(), nullptr);
}

}  // namespace zeltivor
