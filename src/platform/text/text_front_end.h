#pragma once

#include "game/zeltivor_run.h"
#include "settings.h"

namespace zeltivor::text {

// Plays the game as plain lines on the console's output, with keys from standard input, a
// terminal or a pipe: no picture, no cursor movement, no colours. A terminal is given back in
// the modes it had. Returns the exit status: 0 when the program ends, its input does or Ctrl+Q
// is typed, 128 + the signal that stopped it.
int playAsText(const Settings& settings, const Session& session, const Console& console);

}  // namespace zeltivor::text
