#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"

namespace zeltivor::speech {

// The words spoken for what the game shows: made for the ear, while the picture keeps its own
// wording ("C O M P U T E R   W I N S !!!" is heard as "Computer wins."). Each phrase ends with
// its own punctuation, so that phrases said together read as sentences.

// For a text written on a row (blanks at its ends removed): the phrase, an empty phrase for a
// text that is heard another way or not at all, or nothing for a blank row.
std::optional<std::string> spokenRow(int row, std::string_view shown);

// A title page's words as sentences.
std::string spokenTitlePage(std::string_view words);

// What the player hears of a key at their turn, for what a sighted player sees on the board.
std::string spokenOwnMove(int column);
std::string spokenFullColumn(int column);
std::string spokenNoColumn();
// Said once a game, when the player's turn first comes.
std::string spokenYourTurn();

// What a side's checkers are called when the board is told.
struct CheckerNames {
  std::string_view human;
  std::string_view computer;
};

// The rows that hold checkers, from the bottom up, one sentence each that names the columns
// holding them: "Row 1: 4 X, 5 O." Empty rows are left out, so a board is told as briefly as it
// is filled.
std::vector<std::string> rowsHoldingCheckers(const Board& board, CheckerNames names);

// The board for the ear, those rows in words ("Row 1: 4 yours, 5 computer's."), or that it is
// empty.
std::string spokenBoard(const Board& board);

}  // namespace zeltivor::speech
