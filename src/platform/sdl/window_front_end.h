#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "game/run_watcher.h"

namespace zeltivor::sdl {

struct WindowOptions {
  bool squarePixels = false;  // the picture unstretched instead of at the monitor's 4:3
  bool fullscreen = false;    // desktop fullscreen from the start
  bool mute = false;
  bool forced = false;        // the window was asked for: no display is an error, not a fallback
  std::optional<int> volume;  // 0 to 100, or the speaker's default
  RunWatcher* watcher = nullptr;  // hears of the run too: a record keeper, speech
};

// SDL found no real display (none at all, or only its offscreen or dummy drivers).
struct NoDisplay {
  std::string reason;
};

// Plays the game in a window until it ends, the window is closed or a signal stops it, and
// returns the exit code. Without a display it returns NoDisplay having written nothing, so
// that the caller can play elsewhere; when forced it writes one line and returns an error code
// instead.
std::variant<int, NoDisplay> playInWindow(const WindowOptions& options, std::ostream& diagnostics);

}  // namespace zeltivor::sdl
