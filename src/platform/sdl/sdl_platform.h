#pragma once

#include <SDL.h>

#include <optional>
#include <ostream>

#include "platform/audio/speaker.h"
#include "platform/clock/frame_timings.h"
#include "platform/sdl/picture_pacer.h"
#include "services/platform.h"

namespace zeltivor::sdl {

class SdlWindow;

// The game's outside world in a window: real time on the wall clock, keys from SDL's events,
// the picture shown at most once per display refresh while the game waits (held back while a
// sound plays, to be seen as it is heard), tones through the speaker (or none).
class SdlPlatform final : public Platform {
 public:
  // Without a speaker the game plays silently at the same pace; with `timings`, tells when each
  // picture appeared, how long each key took to show its effect and to be heard, and how far the
  // sound trails its pictures. Where F12 saved the
  // picture goes to `diagnostics`.
  SdlPlatform(SdlWindow& window, Speaker* speaker, FrameTimings* timings,
              std::ostream& diagnostics);

  Cycles now() override;
  void pumpEvents(KeyQueue& keys) override;
  void present(const Screen& screen) override;
  void sleepUntil(std::optional<Cycles> deadline) override;
  void startTone(const Tone& tone) override;
  void stopTones() override;
  Cycles toneJoinWindow() override;

 private:
  void handle(const SDL_Event& event, KeyQueue& keys);
  // Shows the waiting picture if the display is ready for it and, with a deadline, if showing
  // it will be done by then: a tone that is due comes first.
  void showIfDue(std::optional<Cycles> deadline);
  bool canShowBefore(Cycles time, std::optional<Cycles> deadline) const;
  void noteKeyArrived();
  void reportSoundBeginning();

  SdlWindow& window_;
  Speaker* speaker_;
  FrameTimings* timings_;
  std::ostream& diagnostics_;
  const Screen* screen_ = nullptr;
  PicturePacer pacer_;
  bool altKeyTextDue_ = false;  // an Alt key was pressed; its character may follow as text
  Cycles showCost_;             // a recent high of how long showing a picture takes
  // The end of the latest tone, and the picture the latest tone began with.
  std::optional<Cycles> soundEnd_;
  std::optional<std::uint64_t> toneRevision_;
  Cycles toneStart_ = 0;
};

}  // namespace zeltivor::sdl
