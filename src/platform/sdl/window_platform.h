#pragma once

#include <cstdint>
#include <optional>

#include "platform/audio/speaker.h"
#include "platform/clock/frame_timings.h"
#include "platform/pacing/picture_pacer.h"
#include "platform/pacing/sound_sync.h"
#include "services/platform.h"

namespace zeltivor::sdl {

// Where the game's output goes in a window: tones to the speaker (or none, to play silently at
// the same pace), pictures held until they are due, each with the sound that goes with it, for
// the window's loop to show at the display's refreshes. Times are the wall clock's.
class WindowPlatform final : public Platform {
 public:
  WindowPlatform(Speaker* speaker, Cycles refreshPeriod, FrameTimings* timings);

  void present(const Screen& screen, Cycles at) override;
  void startTone(const Tone& tone) override;
  void stopTones(Cycles at) override;

  PicturePacer& pacer() { return pacer_; }
  // How far behind the timeline its sound is heard.
  Cycles lead() const { return sync_.lead(); }
  // Passes on to the timings when the speaker's latest sound reached its device.
  void reportSoundBeginning();

 private:
  Speaker* speaker_;
  FrameTimings* timings_;
  SoundSync sync_;
  PicturePacer pacer_;
  const Screen* screen_ = nullptr;
  // The picture the latest tone began with.
  std::optional<std::uint64_t> toneRevision_;
  Cycles toneStart_ = 0;
};

}  // namespace zeltivor::sdl
