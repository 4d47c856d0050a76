#include "platform/sdl/window_platform.h"

#include "platform/clock/wall_clock.h"
#include "services/screen.h"

namespace zeltivor::sdl {

WindowPlatform::WindowPlatform(WindowMailbox& mailbox, Speaker* speaker)
    : mailbox_(mailbox), speaker_(speaker) {}

Cycles WindowPlatform::now() {
  return wallClockNow();
}

void WindowPlatform::pumpEvents(KeyQueue& keys) {
  mailbox_.collectKeys(keys);
  reportSoundBeginning();
}

void WindowPlatform::reportSoundBeginning() {
  if (speaker_ == nullptr) return;
  if (const auto beginning = speaker_->takeSoundBeginning()) {
    mailbox_.reportTimings([&beginning](FrameTimings& timings) {
      timings.soundBeganOnDevice(beginning->handedOver, beginning->heard);
    });
  }
}

void WindowPlatform::present(const Screen& screen) {
  screen_ = &screen;
  if (mailbox_.newestRevision() == screen.revision()) return;
  const Cycles now = wallClockNow();
  // While a sound is heard, its pictures are held back as far as the speaker plays behind the
  // game, so that each is seen as the sound reaches the moment it was drawn.
  const bool soundHeard = speaker_ != nullptr && soundEnd_ && now < *soundEnd_ + speaker_->lead();
  const bool withTone = toneRevision_ == screen.revision();
  mailbox_.hold(screen, soundHeard ? now + speaker_->lead() : now,
                withTone ? std::optional(toneStart_) : std::nullopt);
}

void WindowPlatform::sleepUntil(std::optional<Cycles> deadline) {
  if (!deadline) mailbox_.reportTimings([](FrameTimings& timings) { timings.keyWaitBegins(); });
  mailbox_.sleepUntil(deadline);
}

void WindowPlatform::startTone(const Tone& tone) {
  if (speaker_ == nullptr) return;
  speaker_->startTone(tone);
  if (tone.start != soundEnd_) {
    mailbox_.reportTimings([&tone](FrameTimings& timings) { timings.soundStarted(tone.start); });
  }
  soundEnd_ = tone.end();
  // A tone goes with the picture drawn before it was asked for, if no tone had it yet.
  if (screen_ != nullptr && screen_->revision() != toneRevision_) {
    toneRevision_ = screen_->revision();
    toneStart_ = tone.start;
  }
}

void WindowPlatform::stopTones() {
  if (speaker_ != nullptr) speaker_->stopTones();
}

Cycles WindowPlatform::toneJoinWindow() {
  return ToneJoinSlack;
}

}  // namespace zeltivor::sdl
