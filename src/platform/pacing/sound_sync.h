#pragma once

#include <optional>

#include "services/timeline.h"

namespace zeltivor {

// The one rule for sound and picture in every front end: a picture is shown when the sound that
// goes with it is heard. A speaker plays `lead` behind the timeline, so a picture drawn while a
// sound is heard (or just after, while its last tones are still to come) is shown that much
// after its time; any other picture at its time. Told of every tone the front end sounds.
class SoundSync {
 public:
  explicit SoundSync(Cycles speakerLead) : lead_(speakerLead) {}

  // Returns whether the tone begins a new sound rather than following the one before.
  bool toneSounded(const Tone& tone) {
    const bool begins = tone.start != soundEnd_;
    soundEnd_ = tone.end();
    return begins;
  }
  void tonesStopped() { soundEnd_.reset(); }
  // When the picture drawn at `drawnAt` on the timeline is to be seen.
  Cycles showTime(Cycles drawnAt) const {
    const bool withSound = soundEnd_ && drawnAt < *soundEnd_ + lead_;
    return withSound ? drawnAt + lead_ : drawnAt;
  }
  Cycles lead() const { return lead_; }

 private:
  Cycles lead_;
  std::optional<Cycles> soundEnd_;
};

}  // namespace zeltivor
