/*
 * Turns the game's screen text and board into phrases for speech. Rows and title pages are looked
 * up by exact match in fixed tables, and text without an entry is passed through as written.
 * Replies to the player's keys are built around a column number, and the board is told from
 * sentences made row by row.
 */
#include "platform/speech/spoken_wording.h"

#include <array>
#include <utility>

namespace zeltivor::speech {

namespace {

struct RowWording {
  int row;
  std::string_view shown;
  std::string_view spoken;  // empty: heard another way, or not at all
};

constexpr std::string_view ComputerPicks = "COMPUTER PICKS COLUMN";

const std::array<RowWording, 8> RowWordings{{
    {25, "HIT ANY KEY TO CONTINUE", "Press any key to continue."},
    {25, "DO YOU WANT TO GO FIRST? (Y/N)", "Do you want to go first? Yes or no."},
    // Every turn of the player follows a spoken question or the computer's move.
    {25, "1   2   3   4   5   6   7   8", ""},
    // Written before its number; the whole line follows at once.
    {25, ComputerPicks, ""},
    {25, "Y O U  W I N !!!", "You win!"},
    {25, "C O M P U T E R   W I N S !!!", "Computer wins."},
    {25, "T I E  G A M E ...", "Tie game."},
    {1, "PLAY AGAIN?", "Play again? Yes or no."},
}};

const std::array<std::pair<std::string_view, std::string_view>, 3> TitleWordings{{
    {"ZELTIVOR A GAME OF SKILL BY DORV KESTLIM", "Zeltivor. A game of skill, by Dorv Kestlim."},
    {"IN THIS GAME YOU ARE TRYING TO JOIN FOUR CHECKERS",
     // The sentence goes on on the next page: a pause, not a full stop.
     "In this game you are trying to join four checkers..."},
    {"TO MAKE A STRAIGHT LINE", "to make a straight line."},
}};

std::string columnName(int column) {
  return "column " + std::to_string(column);
}

}  // namespace

std::optional<std::string> spokenRow(int row, std::string_view shown) {
  if (shown.empty()) return std::nullopt;
  for (const RowWording& wording : RowWordings) {
    // An entry with an empty phrase ends the search here too, so its text does not reach the
    // fallback below that speaks it as written.
    if (wording.row == row && wording.shown == shown) return std::string(wording.spoken);
  }
  // The search starts at 21, the length of the prefix: in "COMPUTER PICKS COLUMN 5" it finds the 5
  // at 22. For a text shorter than the prefix it gives npos, so the condition fails and substr is
  // not reached.
  if (const auto number = shown.find_first_not_of(' ', ComputerPicks.size());
      row == 25 && shown.starts_with(ComputerPicks) && number != std::string_view::npos) {
    return "Computer picks column " + std::string(shown.substr(number)) + ".";
  }
  // Whatever else the game writes is heard as it is written.
  return std::string(shown);
}

std::string spokenTitlePage(std::string_view words) {
  for (const auto& [shown, spoken] : TitleWordings) {
    if (shown == words) return std::string(spoken);
  }
  return std::string(words);
}

std::string spokenOwnMove(int column) {
  return "You play " + columnName(column) + ".";
}

std::string spokenFullColumn(int column) {
  // Spelt out instead of using columnName, whose lower case suits only the middle of a sentence.
  return "Column " + std::to_string(column) + " is full.";
}

std::string spokenNoColumn() {
  return "Press 1 to 8.";
}

std::string spokenYourTurn() {
  return "Your turn. Press 1 to 8 to play a column, F1 to hear the board.";
}

std::vector<std::string> rowsHoldingCheckers(const Board& board, CheckerNames names) {
  std::vector<std::string> rows;
  for (int row = 1; row <= BoardRows; ++row) {
    std::string cells;
    for (int column = 1; column <= BoardColumns; ++column) {
      const char cell = board.cellAt(column, row);
      if (cell != HumanPiece && cell != ComputerPiece) continue;
      // The first checker brings the space that follows the colon, later ones a comma: columns 4
      // and 5 give " 4 yours, 5 computer's".
      cells += (cells.empty() ? " " : ", ") + std::to_string(column) + ' ';
      cells += cell == HumanPiece ? names.human : names.computer;
    }
    if (!cells.empty()) rows.push_back("Row " + std::to_string(row) + ":" + cells + ".");
  }
  return rows;
}

std::string spokenBoard(const Board& board) {
  const std::vector<std::string> rows = rowsHoldingCheckers(board, {"yours", "computer's"});
  if (rows.empty()) return "The board is empty.";
  std::string spoken;
  for (const std::string& row : rows) spoken += (spoken.empty() ? "" : " ") + row;
  return spoken;
}

}  // namespace zeltivor::speech
