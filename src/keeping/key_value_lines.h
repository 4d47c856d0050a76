#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zeltivor::keeping {

// A `key = value` line of a kept file, and where its text stands in the file, for an edit.
struct KeyValueLine {
  int number = 0;  // from 1
  std::string key;
  std::string value;
  std::size_t start = 0;   // the line's first byte
  std::size_t length = 0;  // up to its line break, a carriage return before it left out
};

// A line that is neither a `key = value`, a comment nor blank.
struct LineProblem {
  int number = 0;
  std::string problem;  // what is wrong, outside bytes shown safely
};

struct KeyValueLines {
  std::vector<KeyValueLine> entries;
  std::vector<LineProblem> problems;
};

// Longer than any line these files need: a longer one is not the program's.
inline constexpr std::size_t LongestLine = 256;

// The lines of a kept file: `key = value` with blanks around either side ignored, `#` comments
// and blank lines skipped, a last line without its line break read as well, a byte-order mark
// before the first left out.
KeyValueLines readKeyValueLines(std::string_view text);

}  // namespace zeltivor::keeping
