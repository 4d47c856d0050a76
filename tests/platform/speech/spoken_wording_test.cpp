#include "platform/speech/spoken_wording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zeltivor::speech {
namespace {

struct RowCase {
  int row;
  std::string shown;
  std::optional<std::string> spoken;
};

TEST(SpokenWordingTest, EveryTextOfTheGameHasWordsForTheEar) {
  const std::vector<RowCase> cases{
      {25, "HIT ANY KEY TO CONTINUE", "Press any key to continue."},
      {25, "DO YOU WANT TO GO FIRST? (Y/N)", "Do you want to go first? Yes or no."},
      {25, "COMPUTER PICKS COLUMN  4", "Computer picks column 4."},
      {25, "COMPUTER PICKS COLUMN  8", "Computer picks column 8."},
      {25, "Y O U  W I N !!!", "You win!"},
      {25, "C O M P U T E R   W I N S !!!", "Computer wins."},
      {25, "T I E  G A M E ...", "Tie game."},
      {1, "PLAY AGAIN?", "Play again? Yes or no."},
      // Heard another way: the labels at every turn, the announcement before its number.
      {25, "1   2   3   4   5   6   7   8", ""},
      {25, "COMPUTER PICKS COLUMN", ""},
      // A blank row is no announcement; a text on another row is not taken for this one.
      {25, "", std::nullopt},
      {1, "", std::nullopt},
      {25, "PLAY AGAIN?", "PLAY AGAIN?"},
  };
  for (const RowCase& each : cases) {
    EXPECT_EQ(spokenRow(each.row, each.shown), each.spoken) << each.row << " " << each.shown;
  }
}

TEST(SpokenWordingTest, TitlePagesAreSentences) {
  EXPECT_EQ(spokenTitlePage("ZELTIVOR A GAME OF SKILL BY DORV KESTLIM"),
            "Zeltivor. A game of skill, by Dorv Kestlim.");
  EXPECT_EQ(spokenTitlePage("IN THIS GAME YOU ARE TRYING TO JOIN FOUR CHECKERS") + " " +
                spokenTitlePage("TO MAKE A STRAIGHT LINE"),
            "In this game you are trying to join four checkers to make a straight line.");
}

TEST(SpokenWordingTest, ThePlayersKeysAreToldWhatTheyDid) {
  EXPECT_EQ(spokenOwnMove(3), "You play column 3.");
  EXPECT_EQ(spokenFullColumn(3), "Column 3 is full.");
  EXPECT_EQ(spokenNoColumn(), "Press 1 to 8.");
}

TEST(SpokenWordingTest, TheBoardIsToldColumnByColumnBottomUp) {
  Board board;
  board.resetBoard();
  board.placeChecker(1, HumanPiece);
  board.placeChecker(1, ComputerPiece);
  board.placeChecker(8, ComputerPiece);
  EXPECT_EQ(spokenBoard(board),
            "Column 1: yours, computer's. Column 2: empty. Column 3: empty. Column 4: empty. "
            "Column 5: empty. Column 6: empty. Column 7: empty. Column 8: computer's.");
}

}  // namespace
}  // namespace zeltivor::speech
