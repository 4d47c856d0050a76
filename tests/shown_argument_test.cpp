#include "shown_argument.h"

#include <gtest/gtest.h>

#include <string>

namespace zeltivor {
namespace {

struct ShownCase {
  std::string argument;
  std::string shown;
};

TEST(ShownArgumentTest, ControlsAreEscapedAndLengthIsBounded) {
  const ShownCase cases[] = {
      {"--plain", "--plain"},
      {"a\x1b[31mb", "a\\x1b[31mb"},
      {"tab\there\n", "tab\\x09here\\x0a"},
      {"back\\slash", "back\\x5cslash"},
      {"\xc3\xa9", "\\xc3\\xa9"},
      {std::string(60, 'x'), std::string(60, 'x')},
      // Built by appends: g++ 12 misreads a concatenation here under link-time optimisation.
      {std::string(61, 'x'), std::string(60, 'x').append("...")},
      {std::string(100000, '\a'),
       [] {
         std::string escaped;
         for (int i = 0; i < 60; ++i) escaped += "\\x07";
         return escaped.append("...");
       }()},
  };
  for (const ShownCase& test : cases) {
    EXPECT_EQ(shownArgument(test.argument), test.shown) << test.shown;
  }
}

TEST(ShownArgumentTest, APathCutKeepsItsEnd) {
  const std::string path = "/" + std::string(100, 'd') + "/picture.png";
  EXPECT_EQ(shownPath(path), "..." + path.substr(path.size() - 60));
  EXPECT_EQ(shownPath("/tmp/a\x1b.png"), "/tmp/a\\x1b.png");
}

TEST(ShownArgumentTest, AnOutsideTextIsEscapedButNeverCut) {
  const std::string reason = "Can't connect to " + std::string(100, 's') + "\x1b]0;t\a: refused";
  EXPECT_EQ(shownText(reason),
            "Can't connect to " + std::string(100, 's') + "\\x1b]0;t\\x07: refused");
}

}  // namespace
}  // namespace zeltivor
