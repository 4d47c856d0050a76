#pragma once

#include <optional>

#include "game/game_flow.h"
#include "platform/picture/picture_layout.h"
#include "presentation/board_picture.h"
#include "services/keys.h"

namespace zeltivor {

// Whether the game waits for a yes or a no (who goes first, another game), which only the
// overlay's buttons answer by a click.
bool waitsForAnAnswer(GameState game);

// A column's width in the picture, from one hole's centre to the next: what a click takes for
// the column, and what the overlay frames of it.
inline constexpr int ColumnWidth = holeCentreX(2) - holeCentreX(1);

// The key a click or tap at a column of the picture types: the digit of the board column
// under it, or none beside the board.
std::optional<Key> keyForClickAt(int pictureX);

// The key a click at this point of the picture types as the game stands. On the status line of
// a title page it turns the page, as any key does, with a space; while who goes first or
// another game is asked, none (the overlay's yes and no answer); at the turns, and anywhere
// else, it is the column under it, the column labels standing under their columns.
std::optional<Key> keyForClickAt(PicturePoint point, GameState game);

}  // namespace zeltivor
