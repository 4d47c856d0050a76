#pragma once

#include "services/timeline.h"

namespace zeltivor {

class Screen;

// Thrown from inside a run to end it at once where it stands: a trace that can no longer be
// written is no record of the run. The run ends as stopped, and its front end shuts down.
struct ProgramStopped {};

// Where the machine's output goes: the picture and the loudspeaker. Each reaches the platform
// with its time on the run's timeline, as the game produces it; a front end shows and sounds
// them when that time comes (see platform/pacing for how a picture waits for its sound).
class Platform {
 public:
  virtual ~Platform() = default;

  // The picture as it stands at `at`, whenever the game lets it be seen (before every wait);
  // it may be unchanged since the last time.
  virtual void present(const Screen& screen, Cycles at) = 0;
  // A tone at its place on the timeline, handed over when the game asks for it: while the tone
  // before still sounds, or at the time it starts after silence.
  virtual void startTone(const Tone& tone) = 0;
  // Silences the speaker from `at` on the timeline: the tones before it play whole, the one
  // sounding then ends there, and none after it sounds. The game may run ahead of what is
  // heard, so a stop at once would also cut tones that the game had played before it.
  virtual void stopTones(Cycles at) = 0;
};

}  // namespace zeltivor
