#pragma once

#include <optional>

#include "game/zeltivor_run.h"
#include "services/keys.h"
#include "services/timeline.h"

namespace zeltivor {

// A front end on the real clock, as the one loop that plays its run sees it.
class RealTimeHost {
 public:
  struct Input {
    KeyQueue typed;      // in the order typed
    bool ended = false;  // no key will come any more
  };

  virtual ~RealTimeHost() = default;

  // Sleeps until `until` (with none, without limit) or until something comes, and returns
  // what was typed meanwhile, at most `room` keys (give or take an escape sequence cut short):
  // the rest wait unread where they are, in the pipe or the terminal, so that input faster
  // than the game costs no memory. With no room, only the signals are watched. Costs nothing
  // while it sleeps.
  virtual Input waitForInput(std::optional<Cycles> until, std::size_t room) = 0;
  // The run is to stop: the window closed, a signal came, the terminal went away.
  virtual bool stopRequested() const = 0;
  // Shows what is due by now, and tells when something will be due next, if anything waits.
  virtual std::optional<Cycles> showDue() = 0;
  // The game waits for the player, as the player sees it: the pictures before the wait are out
  // and its time has come (it may be told again while it waits).
  virtual void keyWaitBegins() {}
};

// How many keys typed ahead the game holds at most; the rest wait to be read.
inline constexpr std::size_t KeysHeldAhead = 256;

// Plays the run on the wall clock until it ends or its host asks it to stop: the window, the
// terminal and text mode all play this way. A run that ends ahead of the clock (its input ran
// out, or the player's last key came early) still has its pictures shown and its tones heard,
// which `lead`, how far the speaker plays behind, tells the end of.
void playOnWallClock(ZeltivorRun& run, Cycles lead, RealTimeHost& host);

}  // namespace zeltivor
