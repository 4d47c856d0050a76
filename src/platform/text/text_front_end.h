#pragma once

#include <optional>
#include <ostream>

#include "game/run_watcher.h"

namespace zeltivor::text {

struct TextOptions {
  bool mute = false;
  std::optional<int> volume;      // 0 to 100, or the speaker's default
  RunWatcher* watcher = nullptr;  // hears of the run too: a record keeper, speech, a replay
  bool endWithInput = true;       // false when the watcher types keys too (a replay)
};

// Plays the game as plain lines on standard output, with keys from standard input, a terminal
// or a pipe: no picture, no cursor movement, no colours. A terminal is given back in the modes
// it had. Returns the exit code: 0 when the program ends or its input does, 128 + the signal
// that stopped it.
int runTextFrontEnd(const TextOptions& options, std::ostream& out, std::ostream& diagnostics);

}  // namespace zeltivor::text
