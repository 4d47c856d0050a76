#pragma once

#include "game/zeltivor_run.h"
#include "settings.h"

namespace zeltivor::terminal {

// Standard input and output are both a terminal.
bool terminalAvailable();

// Plays the game in this terminal until it ends or is stopped, and gives the terminal back as
// it found it on every way out. Messages that must not garble the picture go to the console's
// diagnostics before the game takes the terminal or after it has given it back. Returns the
// exit status.
int playInTerminal(const Settings& settings, const Session& session, const Console& console);

}  // namespace zeltivor::terminal
