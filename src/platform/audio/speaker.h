#pragma once

#include <optional>

#include "services/timeline.h"

namespace zeltivor {

// How late after the previous tone's end a request may come and still join it. A speaker plays
// this much behind the timeline beyond its device's own buffering, so that the game's thread
// may wake this late without a break in the sound; a silent front end uses the same value, so
// that the game keeps the same pace with sound or without.
inline constexpr Cycles ToneJoinSlack = cyclesFromMilliseconds(6);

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

  // The first sample of a sound that began after silence, on the wall clock: when the buffer
  // that holds it was handed to the device, and when the device plays it.
  struct SoundBeginning {
    Cycles handedOver = 0;
    Cycles heard = 0;
  };
  // The latest sound beginning not taken yet, if any, for reports of how the sound keeps up.
  virtual std::optional<SoundBeginning> takeSoundBeginning() = 0;
};

}  // namespace zeltivor
