#include "services/font.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <string>
#include <string_view>

namespace zeltivor {
namespace {

constexpr int GlyphSize = 8;
constexpr int BottomRow = GlyphSize - 1;
constexpr int RightColumn = GlyphSize - 1;

bool inkAt(const Glyph& glyph, int row, int column) {
  return ((glyph[row] >> (RightColumn - column)) & 1U) != 0;
}

bool rowHasInk(const Glyph& glyph, int row) {
  return glyph[row] != 0;
}

bool columnHasInk(const Glyph& glyph, int column) {
  for (int row = 0; row < GlyphSize; ++row) {
    if (inkAt(glyph, row, column)) return true;
  }
  return false;
}

int inkCount(const Glyph& glyph) {
  int count = 0;
  for (const std::uint8_t row : glyph) count += std::popcount(row);
  return count;
}

int differingPixels(const Glyph& first, const Glyph& second) {
  int count = 0;
  for (int row = 0; row < GlyphSize; ++row) {
    count += std::popcount(static_cast<std::uint8_t>(first[row] ^ second[row]));
  }
  return count;
}

std::string printableCharacters() {
  std::string characters;
  for (char character = ' '; character <= '~'; ++character) characters += character;
  return characters;
}

// The glyph as '#' and '.' rows, so a failing check shows the shape it saw.
std::string picture(const Glyph& glyph) {
  std::string text;
  for (int row = 0; row < GlyphSize; ++row) {
    text += '\n';
    for (int column = 0; column < GlyphSize; ++column) {
      text += inkAt(glyph, row, column) ? '#' : '.';
    }
  }
  return text;
}

std::string describe(char character) {
  return std::string("'") + character + "':" + picture(glyphFor(character));
}

TEST(FontTest, SpaceIsBlank) {
  EXPECT_EQ(glyphFor(' '), Glyph{}) << describe(' ');
}

TEST(FontTest, EveryPrintableCharacterButSpaceHasInk) {
  for (const char character : printableCharacters().substr(1)) {
    EXPECT_GT(inkCount(glyphFor(character)), 0) << "'" << character << "' is blank";
  }
}

TEST(FontTest, EveryCharacterOutsidePrintableAsciiIsBlank) {
  for (int code = CHAR_MIN; code <= CHAR_MAX; ++code) {
    const char character = static_cast<char>(code);
    if (character >= ' ' && character <= '~') continue;
    EXPECT_EQ(glyphFor(character), Glyph{}) << "code " << code << picture(glyphFor(character));
  }
}

TEST(FontTest, PrintableGlyphsArePairwiseDistinct) {
  const std::string characters = printableCharacters();
  for (std::size_t first = 0; first < characters.size(); ++first) {
    for (std::size_t second = first + 1; second < characters.size(); ++second) {
      EXPECT_NE(glyphFor(characters[first]), glyphFor(characters[second]))
          << "'" << characters[first] << "' and '" << characters[second] << "' look the same";
    }
  }
}

// Characters a reader could mistake for each other must differ by more than a stray pixel.
TEST(FontTest, LookalikeCharactersDifferClearly) {
  constexpr int MinimumDifference = 3;
  const std::string_view lookalikes[] = {"1l", "1I", "lI", "l|", "I|", "1|", "1i", "li",
                                         "O0", "0o", "OQ", "OD", "0D", "8B", "5S", "2Z",
                                         "6b", "9g", "9q", "gq", "pP", "uv", "UV", "nh"};
  for (const std::string_view pair : lookalikes) {
    EXPECT_GE(differingPixels(glyphFor(pair[0]), glyphFor(pair[1])), MinimumDifference)
        << describe(pair[0]) << '\n'
        << describe(pair[1]);
  }
}

TEST(FontTest, UnderscoreIsASolidLineAlongTheBottomRow) {
  const Glyph& underscore = glyphFor('_');
  for (int row = 0; row < BottomRow; ++row) {
    EXPECT_FALSE(rowHasInk(underscore, row)) << "row " << row << describe('_');
  }
  // Full width, so a run of underscores joins up into one line.
  EXPECT_EQ(underscore[BottomRow], 0xFF) << describe('_');
}

TEST(FontTest, HyphenIsOneStrokeAcrossTheMiddle) {
  const Glyph& hyphen = glyphFor('-');
  int inkedRows = 0;
  for (int row = 0; row < GlyphSize; ++row) {
    if (!rowHasInk(hyphen, row)) continue;
    ++inkedRows;
    EXPECT_GE(row, 2) << describe('-');
    EXPECT_LE(row, 4) << describe('-');
    EXPECT_GE(std::popcount(hyphen[row]), 4) << describe('-');
  }
  EXPECT_EQ(inkedRows, 1) << describe('-');
}

TEST(FontTest, CapitalsDigitsAndAscendersSpanTheFullCharacterHeight) {
  const std::string_view tall = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789bdfhkl";
  for (const char character : tall) {
    const Glyph& glyph = glyphFor(character);
    EXPECT_TRUE(rowHasInk(glyph, 0)) << describe(character);
    EXPECT_TRUE(rowHasInk(glyph, BottomRow - 1)) << describe(character);
  }
}

TEST(FontTest, SmallLettersLeaveTheTopTwoRowsBlank) {
  const std::string_view small = "acegmnopqrsuvwxyz";
  for (const char character : small) {
    const Glyph& glyph = glyphFor(character);
    EXPECT_FALSE(rowHasInk(glyph, 0)) << describe(character);
    EXPECT_FALSE(rowHasInk(glyph, 1)) << describe(character);
    EXPECT_TRUE(rowHasInk(glyph, 2)) << describe(character);
  }
}

// Lines of text sit directly on top of each other, so only these may reach into the next line.
TEST(FontTest, OnlyDescendersTailsAndUnderlineUseTheBottomRow) {
  const std::string_view reachesBottom = "gjpqy,;_";
  for (const char character : printableCharacters()) {
    const bool expected = reachesBottom.find(character) != std::string_view::npos;
    EXPECT_EQ(rowHasInk(glyphFor(character), BottomRow), expected) << describe(character);
  }
}

// Characters sit side by side with no gap between cells, so each keeps its own right column blank.
TEST(FontTest, OnlyUnderlineUsesTheRightColumn) {
  for (const char character : printableCharacters()) {
    EXPECT_EQ(columnHasInk(glyphFor(character), RightColumn), character == '_')
        << describe(character);
  }
}

}  // namespace
}  // namespace zeltivor
