#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace zeltivor {

// Reads the numbers of the program's built-in data lines one after another through a reading
// position that can be set back to the first value.
class DataReader {
 public:
  explicit DataReader(std::span<const std::string_view> lines) : lines_(lines) {}

  // The next comma-separated value, as the nearest single-precision number.
  float readNumber();
  void restore() {
    line_ = 0;
    offset_ = 0;
  }

 private:
  std::span<const std::string_view> lines_;
  std::size_t line_ = 0;
  std::size_t offset_ = 0;
};

}  // namespace zeltivor
