/*
 * Checks the sentences that stand in for the game's screen texts when it is heard. spokenRow is
 * tested twice: against a fixed table, and against the texts that headless games write, gathered
 * from their traces, so that a shown text missing from the table is still noticed. Title pages,
 * replies to the player's keys and the board have their own functions, whose results are compared
 * with literal sentences.
 */
#include "platform/speech/spoken_wording.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless_run.h"

namespace zeltivor::speech {
namespace {

// The expected answer takes three forms: words to say, an empty string for a text that is heard
// some other way, and nullopt for a blank row, which gives nothing to announce.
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

// Every distinct text that headless runs of these keys wrote on rows 1 and 25, blanks at its
// ends removed.
std::set<std::pair<int, std::string>> textsShown(const std::vector<std::string>& scripts) {
  std::set<std::pair<int, std::string>> texts;
  for (const std::string& keys : scripts) {
    Settings settings;
    settings.keys = keys;
    settings.trace = true;
    std::ostringstream trace, errors;
    EXPECT_EQ(headless::playHeadless(settings, {}, {trace, errors}), 0) << keys << errors.str();
    static const std::regex RowLine("row ([0-9]+) \"(.*)\"");
    std::istringstream lines(trace.str());
    for (std::string line; std::getline(lines, line);) {
      std::smatch row;
      // The whole line must have the form of a row entry; other trace lines are passed over.
      if (!std::regex_match(line, row, RowLine)) continue;
      std::string text = row[2];
      // For a row of blanks the search gives npos and this erases everything. The next search then
      // gives npos too, which plus one is 0, so the second erase does nothing and the row enters
      // the set as an empty text.
      text.erase(0, text.find_first_not_of(' '));
      text.erase(text.find_last_not_of(' ') + 1);
      texts.emplace(std::stoi(row[1]), text);
    }
  }
  return texts;
}

TEST(SpokenWordingTest, EveryTextThatWholeGamesShowHasSpokenWords) {
  // A tie with either first mover, the computer's and the human's win, another game after one,
  // a key that names no column and one for a full column.
  const auto texts = textsShown({
      "abcdy73471866654254164361373712216488n",
      "abcdn71754385337474571188712222666881n",
      "abcdy12345678yabcdn9{F1}2n",
      "abcdy772117854151226n",
      "abcdy734718666542541643613733",
  });
  const std::set<std::pair<int, std::string>> heardAnotherWay{{25, "1   2   3   4   5   6   7   8"},
                                                              {25, "COMPUTER PICKS COLUMN"}};
  // Finds words still spread out as on the screen: "Y O U" matches at "O U" or "Y O", while "You
  // win!" has no two single letters side by side.
  static const std::regex SpacedLetters("\\b[A-Za-z] [A-Za-z]\\b");
  for (const auto& [row, shown] : texts) {
    SCOPED_TRACE("row " + std::to_string(row) + " \"" + shown + "\"");
    const std::optional<std::string> spoken = spokenRow(row, shown);
    if (shown.empty()) {
      EXPECT_EQ(spoken, std::nullopt);
      continue;
    }
    ASSERT_TRUE(spoken.has_value());
    if (heardAnotherWay.contains({row, shown})) {
      EXPECT_EQ(*spoken, "");
      continue;
    }
    EXPECT_NE(*spoken, "");
    // spokenRow hands back unchanged a text it has no words for, as the table above shows for PLAY
    // AGAIN? on row 25, so equality here reveals a text without wording.
    EXPECT_NE(*spoken, shown) << "heard as it is written, without words of its own";
    EXPECT_FALSE(std::regex_search(*spoken, SpacedLetters)) << *spoken;
  }
  // The runs showed what they were chosen for.
  for (const std::string result : {"Y O U  W I N !!!", "C O M P U T E R   W I N S !!!",
                                   "T I E  G A M E ...", "DO YOU WANT TO GO FIRST? (Y/N)"}) {
    // Without these checks the loop above would pass just as well if the scripts no longer reached
    // a win, a loss or a tie.
    EXPECT_TRUE(texts.contains({25, result})) << result;
  }
  EXPECT_TRUE(texts.contains({1, "PLAY AGAIN?"}));
}

TEST(SpokenWordingTest, TitlePagesAreSentences) {
  EXPECT_EQ(spokenTitlePage("ZELTIVOR A GAME OF SKILL BY DORV KESTLIM"),
            "Zeltivor. A game of skill, by Dorv Kestlim.");
  // One sentence runs over two pages, so the first part ends in dots and the second starts in
  // lower case.
  EXPECT_EQ(spokenTitlePage("IN THIS GAME YOU ARE TRYING TO JOIN FOUR CHECKERS") + " " +
                spokenTitlePage("TO MAKE A STRAIGHT LINE"),
            "In this game you are trying to join four checkers... to make a straight line.");
}

TEST(SpokenWordingTest, ThePlayersKeysAreToldWhatTheyDid) {
  EXPECT_EQ(spokenOwnMove(3), "You play column 3.");
  EXPECT_EQ(spokenFullColumn(3), "Column 3 is full.");
  EXPECT_EQ(spokenNoColumn(), "Press 1 to 8.");
}

TEST(SpokenWordingTest, TheBoardIsToldByItsRowsThatHoldCheckersOrAsEmpty) {
  struct Case {
    std::string name;
    std::vector<std::pair<int, char>> drops;  // column, piece
    std::string spoken;
  };
  const std::vector<Case> cases{
      {"empty", {}, "The board is empty."},
      {"one", {{5, ComputerPiece}}, "Row 1: 5 computer's."},
      {"a gap between columns, two rows",
       {{1, HumanPiece}, {1, ComputerPiece}, {8, ComputerPiece}},
       "Row 1: 1 yours, 8 computer's. Row 2: 1 computer's."},
  };
  for (const Case& test : cases) {
    Board board;
    board.resetBoard();
    // The order of the drops decides the rows: in the last case column 1 takes the human's checker
    // in row 1, then the computer's in row 2.
    for (const auto& [column, piece] : test.drops) board.placeChecker(column, piece);
    EXPECT_EQ(spokenBoard(board), test.spoken) << test.name;
  }
}

}  // namespace
}  // namespace zeltivor::speech
