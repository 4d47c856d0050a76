#include "platform/sdl/window_platform.h"

#include "services/screen.h"

namespace zeltivor::sdl {

WindowPlatform::WindowPlatform(Speaker* speaker, Cycles refreshPeriod, FrameTimings* timings)
    : speaker_(speaker),
      timings_(timings),
      sync_(speaker != nullptr ? speaker->lead() : 0),
      pacer_(refreshPeriod) {}

void WindowPlatform::present(const Screen& screen, Cycles at) {
  screen_ = &screen;
  if (pacer_.newestRevision() == screen.revision()) return;
  const bool withTone = toneRevision_ == screen.revision();
  pacer_.hold({screen.revision(), screen.picture(), screen.palette(), sync_.showTime(at),
               withTone ? std::optional(toneStart_) : std::nullopt});
}

void WindowPlatform::startTone(const Tone& tone) {
  if (speaker_ == nullptr) return;
  speaker_->startTone(tone);
  if (sync_.toneSounded(tone) && timings_ != nullptr) timings_->soundStarted(tone.start);
  // A tone goes with the picture drawn before it was asked for, if no tone had it yet.
  if (screen_ != nullptr && screen_->revision() != toneRevision_) {
    toneRevision_ = screen_->revision();
    toneStart_ = tone.start;
  }
}

void WindowPlatform::stopTones(Cycles at) {
  if (speaker_ == nullptr) return;
  speaker_->stopTones(at);
  sync_.tonesStopped();
}

void WindowPlatform::reportSoundBeginning() {
  if (speaker_ == nullptr || timings_ == nullptr) return;
  if (const auto beginning = speaker_->takeSoundBeginning()) {
    timings_->soundBeganOnDevice(beginning->handedOver, beginning->heard);
  }
}

}  // namespace zeltivor::sdl
