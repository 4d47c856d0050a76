#pragma once

#include <optional>

#include "game/game_flow.h"
#include "platform/picture/picture_layout.h"
#include "services/keys.h"

namespace zeltivor {

// The key a click or tap at a column of the picture types: the digit of the board column
// under it, or none beside the board.
std::optional<Key> keyForClickAt(int pictureX);

// The key a click at this point of the picture types as the game stands. On the status line
// while the game asks a question (a title page, who goes first, another game?) it answers as
// any key does, with a space; at the player's turn, and anywhere else, it is the column under
// it, the column labels standing under their columns.
std::optional<Key> keyForClickAt(PicturePoint point, GameState game);

}  // namespace zeltivor
