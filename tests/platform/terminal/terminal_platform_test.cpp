#include "platform/terminal/terminal_platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zeltivor::terminal {
namespace {

struct WrapCase {
  int width;
  std::vector<std::string> expected;
};

TEST(WrapToWidthTest, LinesBreakAtSpacesAndNeverPassTheWidth) {
  const std::vector<std::string> paragraphs{"needs at least 80 x 25.", "This one is 30 x 5."};
  const WrapCase cases[] = {
      {80, {"needs at least 80 x 25.", "This one is 30 x 5."}},
      {12, {"needs at", "least 80 x", "25.", "This one is", "30 x 5."}},
      {4, {"need", "s at", "leas", "t 80", "x", "25.", "This", "one", "is", "30 x", "5."}},
  };
  for (const WrapCase& test : cases) {
    const std::vector<std::string> lines = wrapToWidth(paragraphs, test.width);
    EXPECT_EQ(lines, test.expected) << "width " << test.width;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), static_cast<std::size_t>(test.width));
    }
  }
}

}  // namespace
}  // namespace zeltivor::terminal
