#include "platform/text/text_narrator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless_run.h"

namespace zeltivor::text {
namespace {

std::vector<std::string> narrated(const std::string& keys) {
  std::ostringstream lines, trace, errors;
  TextNarrator narrator(lines);
  Settings settings;
  settings.keys = keys;
  EXPECT_EQ(headless::playHeadless(settings, {&narrator, nullptr}, {trace, errors}), 0);
  std::vector<std::string> told;
  std::istringstream in(lines.str());
  for (std::string line; std::getline(in, line);) told.push_back(line);
  return told;
}

const std::vector<std::string> TitlePages{
    std::string(NarratorLegend),
    "Zeltivor. A game of skill, by Dorv Kestlim. Press any key to continue.",
    "In this game you are trying to join four checkers... Press any key to continue.",
    "to make a straight line. Press any key to continue.",
    "Press any key to continue.",
};

std::vector<std::string> after(const std::vector<std::string>& told, std::size_t from) {
  return {told.begin() + static_cast<std::ptrdiff_t>(std::min(from, told.size())), told.end()};
}

TEST(TextNarratorTest, TellsTheLegendTitlesQuestionsMovesAndTheBoardInWords) {
  // The computer opens in column 4; the player's 9 names no column, then column 4; the
  // computer answers in column 5.
  const auto told = narrated("abcdn94");
  std::vector<std::string> expected = TitlePages;
  const std::vector<std::string> game{
      "Do you want to go first? Yes or no.",
      "Row 1: 4 O.",
      "Computer picks column 4. Your turn. Press 1 to 8 to play a column, F1 to hear the board.",
      "Press 1 to 8.",
      "Row 1: 4 O, 5 O.",
      "Row 2: 4 X.",
      "You play column 4. Computer picks column 5.",
  };
  expected.insert(expected.end(), game.begin(), game.end());
  EXPECT_EQ(told, expected);
}

// Keys that leave the board as it was: no board again, only what the key means.
TEST(TextNarratorTest, KeysThatPlayNoMoveTellNoBoard) {
  const std::string opening = "abcdn";  // the computer in 4, the player's turn
  const std::size_t before = narrated(opening).size();
  struct Case {
    std::string keys;
    std::vector<std::string> told;
  };
  const std::vector<Case> cases{
      {"9", {"Press 1 to 8."}},
      {"{UP}", {"Press 1 to 8."}},
      {"{F1}", {"Row 1: 4 computer's."}},
  };
  for (const Case& key : cases) {
    EXPECT_EQ(after(narrated(opening + key.keys), before), key.told) << key.keys;
  }
}

TEST(TextNarratorTest, AFullColumnIsToldAndTheBoardIsNot) {
  // Column 7 fills up, the computer answering in it now and then.
  const std::string filled = "abcdy777877784";
  const auto full = narrated(filled);
  ASSERT_TRUE(std::any_of(full.begin(), full.end(),
                          [](const std::string& line) { return line.starts_with("Row 8: 7 "); }));
  EXPECT_EQ(after(narrated(filled + "7"), full.size()),
            std::vector<std::string>{"Column 7 is full."});
}

TEST(TextNarratorTest, TheBoardComesBeforeTheResultAndTheQuestion) {
  const auto told = narrated("abcdy772117854151226");
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), "You play column 6. You win! Play again? Yes or no.");
  // Between the move before and the winning one with its result, the board alone, with the
  // winning checker.
  const auto moveBefore = std::find_if(told.rbegin() + 1, told.rend(), [](const std::string& line) {
    return line.starts_with("You play ");
  });
  ASSERT_NE(moveBefore, told.rend());
  ASSERT_GE(moveBefore - told.rbegin(), 2);
  EXPECT_TRUE(std::all_of(told.rbegin() + 1, moveBefore,
                          [](const std::string& line) { return line.starts_with("Row "); }));
  // The four in a row, 4 to 7, with the game's own letter for the player.
  EXPECT_EQ(*(moveBefore - 1), "Row 1: 1 X, 2 X, 3 O, 4 X, 5 X, 6 X, 7 X, 8 O.");
}

TEST(TextNarratorTest, ANewGameTellsItsTitlesAgainButNotTheLegendNorItsEmptyBoard) {
  const std::string game = "abcdy772117854151226";
  const std::size_t first = narrated(game).size();
  const auto told = after(narrated(game + "yabcd"), first);
  std::vector<std::string> expected(TitlePages.begin() + 1, TitlePages.end());
  expected.push_back("Do you want to go first? Yes or no.");
  EXPECT_EQ(told, expected);
}

TEST(TextNarratorTest, BoardLinesNameTheColumnsOfEachRowFromTheBottom) {
  struct Case {
    std::string name;
    std::vector<std::pair<int, char>> drops;  // column, piece
    std::string lines;
  };
  const std::vector<Case> cases{
      {"empty", {}, ""},
      {"one of each", {{4, HumanPiece}, {5, ComputerPiece}}, "Row 1: 4 X, 5 O.\n"},
      {"a gap between rows",
       {{1, HumanPiece}, {1, ComputerPiece}, {8, ComputerPiece}},
       "Row 1: 1 X, 8 O.\nRow 2: 1 O.\n"},
      {"a full column",
       {{3, HumanPiece},
        {3, HumanPiece},
        {3, ComputerPiece},
        {3, HumanPiece},
        {3, ComputerPiece},
        {3, ComputerPiece},
        {3, HumanPiece},
        {3, ComputerPiece}},
       "Row 1: 3 X.\nRow 2: 3 X.\nRow 3: 3 O.\nRow 4: 3 X.\nRow 5: 3 O.\nRow 6: 3 O.\n"
       "Row 7: 3 X.\nRow 8: 3 O.\n"},
  };
  for (const Case& test : cases) {
    Board board;
    board.resetBoard();
    for (const auto& [column, piece] : test.drops) board.placeChecker(column, piece);
    EXPECT_EQ(boardLines(board), test.lines) << test.name;
  }
}

// Standard output on a full disk: every write refused, as write() refuses it.
class FullDisk final : public std::streambuf {
 public:
  int attempts = 0;

 protected:
  std::streamsize xsputn(const char* /*text*/, std::streamsize /*count*/) override {
    return refuse();
  }
  int_type overflow(int_type /*c*/) override { return refuse(); }

 private:
  int refuse() {
    ++attempts;
    errno = ENOSPC;
    return 0;
  }
};

TEST(TextNarratorTest, AFailedWriteEndsTheRunWithItsReason) {
  FullDisk disk;
  std::ostream out(&disk);
  TextNarrator narrator(out);
  std::ostringstream trace, errors;
  Settings settings;
  settings.keys = "abcdy12345678n";
  settings.trace = true;
  headless::playHeadless(settings, {&narrator, nullptr}, {trace, errors});
  EXPECT_EQ(narrator.writeError(), ENOSPC);
  EXPECT_EQ(disk.attempts, 1);
  // Not one key was taken: the run ended at the first title page it could not tell.
  EXPECT_EQ(trace.str().find("key "), std::string::npos) << trace.str();
}

}  // namespace
}  // namespace zeltivor::text
