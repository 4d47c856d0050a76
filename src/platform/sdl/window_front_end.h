#pragma once

#include <optional>
#include <string>

#include "game/zeltivor_run.h"
#include "settings.h"

namespace zeltivor::sdl {

// Why no window can be shown, if none can: no display at all, or only SDL's offscreen or dummy
// drivers.
std::optional<std::string> missingDisplay();

// Plays the game in a window until it ends, the window is closed or a signal stops it, and
// returns the exit status. Without a display it says so in one line and fails.
int playInWindow(const Settings& settings, const Session& session, const Console& console);

}  // namespace zeltivor::sdl
