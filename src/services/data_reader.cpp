#include "services/data_reader.h"

#include <cassert>

#include "services/numbers.h"

namespace zeltivor {

float DataReader::readNumber() {
  while (line_ < lines_.size() && offset_ >= lines_[line_].size()) {
    ++line_;
    offset_ = 0;
  }
  assert(line_ < lines_.size() && "read past the end of the data lines");
  const std::string_view line = lines_[line_];
  const std::size_t comma = line.find(',', offset_);
  const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
  const float value = parseNumber(line.substr(offset_, end - offset_));
  offset_ = comma == std::string_view::npos ? line.size() : comma + 1;
  return value;
}

}  // namespace zeltivor
