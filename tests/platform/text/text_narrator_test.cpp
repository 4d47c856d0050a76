#include "platform/text/text_narrator.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <streambuf>
#include <string>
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
    "ZELTIVOR A GAME OF SKILL BY DORV KESTLIM",
    "HIT ANY KEY TO CONTINUE",
    "IN THIS GAME YOU ARE TRYING TO JOIN FOUR CHECKERS",
    "HIT ANY KEY TO CONTINUE",
    "TO MAKE A STRAIGHT LINE",
    "HIT ANY KEY TO CONTINUE",
    "HIT ANY KEY TO CONTINUE",
};

TEST(TextNarratorTest, TellsTitlesQuestionsMovesAndBoardsLineByLine) {
  // The computer opens in column 4; the player's 9 names no column, then column 4.
  const auto told = narrated("abcdn94");
  std::vector<std::string> expected = TitlePages;
  const std::vector<std::string> game{
      "DO YOU WANT TO GO FIRST? (Y/N)",
      "COMPUTER PICKS COLUMN  4",
      "1 2 3 4 5 6 7 8",
      ". . . . . . . .",
      ". . . . . . . .",
      ". . . . . . . .",
      ". . . . . . . .",
      ". . . . . . . .",
      ". . . . . . . .",
      ". . . . . . . .",
      ". . . X . . . .",
      "1   2   3   4   5   6   7   8",
      "1   2   3   4   5   6   7   8",  // written again: the 9 was no column
      "1 2 3 4 5 6 7 8",
      ". . . . . . . .",
      ". . . . . . . .",
      ". . . . . . . .",
      ". . . . . . . .",
      ". . . . . . . .",
      ". . . . . . . .",
      ". . . O . . . .",
      ". . . X . . . .",
  };
  expected.insert(expected.end(), game.begin(), game.end());
  // The computer's reply follows; the run ends at the next key wait.
  ASSERT_GE(told.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(told.begin(), told.begin() + expected.size()), expected);
}

TEST(TextNarratorTest, TellsTheResultAndTheQuestionAfterIt) {
  const auto told = narrated("abcdy772117854151226n");
  ASSERT_GE(told.size(), 2u);
  EXPECT_EQ(told[told.size() - 2], "Y O U  W I N !!!");
  EXPECT_EQ(told.back(), "PLAY AGAIN?");
}

TEST(TextNarratorTest, BoardLinesPutTheTopRowFirst) {
  Board board;
  board.resetBoard();
  board.placeChecker(1, HumanPiece);
  board.placeChecker(1, ComputerPiece);
  board.placeChecker(8, ComputerPiece);
  const std::string lines = boardLines(board);
  EXPECT_TRUE(lines.starts_with("1 2 3 4 5 6 7 8\n. . . . . . . .\n")) << lines;
  EXPECT_TRUE(lines.ends_with("X . . . . . . .\nO . . . . . . X\n")) << lines;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 9);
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
