#pragma once

#include "services/timeline.h"

namespace zeltivor {

// A loudspeaker that plays the speaker's timeline: each tone at its place, as told at the
// moment the game asks for it. Front ends that sound tones hold one, or none to play silently.
class Speaker {
 public:
  virtual ~Speaker() = default;

  // Tones come in timeline order, each starting no earlier than the end of the one before.
  virtual void startTone(const Tone& tone) = 0;
  // Silences the speaker at once, dropping every tone not yet played.
  virtual void stopTones() = 0;
  // How far behind the timeline the speaker plays, so that the tones of one sound reach it
  // before they are due however the device buffers.
  virtual Cycles lead() const = 0;
};

}  // namespace zeltivor
