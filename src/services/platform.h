#pragma once

#include <optional>

#include "services/keys.h"
#include "services/timeline.h"

namespace zeltivor {

class Screen;

// Thrown by a platform to end the run at once: the window was closed, a signal arrived, or a
// scripted run has used up its keys. The game unwinds and the front end shuts down cleanly.
struct ProgramStopped {};

// What the machine needs of the outside world: a clock, keys, a place to show the picture and
// a loudspeaker. Front ends implement it; the game never sees it directly.
class Platform {
 public:
  virtual ~Platform() = default;

  // The current time; never goes backwards.
  virtual Cycles now() = 0;
  // Handles pending outside events without blocking and appends every key typed, in order.
  virtual void pumpEvents(KeyQueue& keys) = 0;
  // Shows the picture if it changed since it was last shown; a front end may hold it back to
  // the next display refresh.
  virtual void present(const Screen& screen) = 0;
  // Sleeps until the deadline, or without limit when there is none, returning early when an
  // outside event (a key above all) arrives.
  virtual void sleepUntil(std::optional<Cycles> deadline) = 0;
  // Hands the speaker a tone at its place on the timeline, at the moment the game asks for it:
  // while the tone before still sounds, or a little after its end.
  virtual void startTone(const Tone& tone) = 0;
  // How long after the end of a tone the next may still be asked for and follow it without a
  // gap: how far behind the timeline the speaker plays.
  virtual Cycles toneJoinWindow() = 0;
  // Silences the speaker at once, dropping every tone not yet played.
  virtual void stopTones() = 0;
};

}  // namespace zeltivor
