#pragma once

#include <optional>

#include "services/timeline.h"

namespace zeltivor {

// How much later than its device's buffer a speaker plays the timeline: a sound that begins
// after silence is handed over when the front end comes round to its key, a little after the
// key's time, and still begins whole. The game runs as far ahead of the clock while it does not
// wait for a key, so every later tone of the sound is handed over well before it is due.
inline constexpr Cycles SpeakerSlack = cyclesFromMilliseconds(2);

// A loudspeaker that plays the speaker's timeline: each tone at its place, as told at the
// moment the game asks for it. Front ends that sound tones hold one, or none to play silently.
class Speaker {
 public:
  virtual ~Speaker() = default;

  // Tones come in timeline order, each starting no earlier than the end of the one before.
  virtual void startTone(const Tone& tone) = 0;
  // Silences the speaker from `at` on the timeline (see SquareWaveRenderer::stopAt).
  virtual void stopTones(Cycles at) = 0;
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
