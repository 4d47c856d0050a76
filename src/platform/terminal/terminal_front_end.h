#pragma once

#include <optional>
#include <ostream>

#include "game/run_watcher.h"

namespace zeltivor::terminal {

struct TerminalOptions {
  bool mute = false;
  std::optional<int> volume;      // 0 to 100, or the speaker's default
  RunWatcher* watcher = nullptr;  // hears of the run too: a record keeper, speech
};

// Standard input and output are both a terminal.
bool terminalAvailable();

// Plays the game in this terminal until it ends or is stopped, and gives the terminal back as
// it found it on every way out. Messages that must not garble the picture go to `diagnostics`
// before the game takes the terminal or after it has given it back. Returns the exit code.
int runTerminalFrontEnd(const TerminalOptions& options, std::ostream& diagnostics);

}  // namespace zeltivor::terminal
