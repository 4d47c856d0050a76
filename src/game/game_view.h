#pragma once

#include <cstdint>

#include "board/board.h"
#include "game/game_flow.h"
#include "game/game_options.h"

namespace zeltivor {

// What a watcher of a run may read as it hears of the run's events: what has happened, never
// the game's own variables.
class GameView {
 public:
  virtual ~GameView() = default;

  virtual GameState state() const = 0;
  virtual const Board& board() const = 0;
  // The random generator's state: where the sequence stands.
  virtual std::uint32_t randomState() const = 0;
  // Who plays the computer's side.
  virtual Opponent opponent() const = 0;
};

}  // namespace zeltivor
