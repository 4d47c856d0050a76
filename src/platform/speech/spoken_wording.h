#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// The board column by column, each from the bottom up: "Column 1: yours, computer's. Column 2:
// empty. ..."
std::string spokenBoard(const Board& board);

}  // namespace zeltivor::speech
