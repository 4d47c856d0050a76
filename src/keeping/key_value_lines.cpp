#include "keeping/key_value_lines.h"

#include <algorithm>

#include "byte_order_mark.h"
#include "shown_argument.h"

namespace zeltivor::keeping {

namespace {

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool isControl(char character) {
  const auto byte = static_cast<unsigned char>(character);
  return (byte < 0x20 && byte != '\t') || byte == 0x7f;
}

}  // namespace

KeyValueLines readKeyValueLines(std::string_view text) {
  KeyValueLines lines;
  int number = 0;
  for (std::size_t start = byteOrderMarkLength(text); start < text.size();) {
    ++number;
    const std::size_t lineBreak = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, lineBreak - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t lineStart = start;
    start = lineBreak + 1;
    const std::string_view content = trimmed(line);
    if (content.empty() || content.starts_with('#')) continue;
    if (line.size() > LongestLine) {
      lines.problems.push_back(
          {number, "a line longer than " + std::to_string(LongestLine) + " characters"});
      continue;
    }
    if (std::ranges::any_of(line, isControl)) {
      lines.problems.push_back({number, "not text: '" + shownArgument(content) + "'"});
      continue;
    }
    const std::size_t equals = content.find('=');
    const std::string_view key =
        equals == std::string_view::npos ? std::string_view{} : trimmed(content.substr(0, equals));
    if (key.empty()) {
      lines.problems.push_back(
          {number, quotedArgument(content) + " is not a line of the form key = value"});
      continue;
    }
    lines.entries.push_back({number, std::string(key),
                             std::string(trimmed(content.substr(equals + 1))), lineStart,
                             line.size()});
  }
  return lines;
}

}  // namespace zeltivor::keeping
