#include "platform/sdl/sdl_platform.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/clock/wall_clock.h"
#include "platform/picture/picture_folder.h"
#include "platform/sdl/key_translation.h"
#include "platform/sdl/sdl_window.h"
#include "services/screen.h"

namespace zeltivor::sdl {

namespace {

constexpr Cycles CyclesPerMillisecond = TimerHz / 1000;
constexpr Cycles FirstShowCostGuess = 2 * CyclesPerMillisecond;
constexpr Cycles ResizedShowCostGuess = 40 * CyclesPerMillisecond;
// What a busy machine may add to the game's wake-up after a picture.
constexpr Cycles WakeMargin = 3 * CyclesPerMillisecond;

bool isEnter(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

}  // namespace

SdlPlatform::SdlPlatform(SdlWindow& window, Speaker* speaker, FrameTimings* timings,
                         std::ostream& diagnostics)
    : window_(window),
      speaker_(speaker),
      timings_(timings),
      diagnostics_(diagnostics),
      pacer_(static_cast<Cycles>(window.refreshMicroseconds()) * TimerHz / 1'000'000),
      showCost_(FirstShowCostGuess) {
  SDL_StartTextInput();
}

Cycles SdlPlatform::now() {
  return wallClockNow();
}

void SdlPlatform::pumpEvents(KeyQueue& keys) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event, keys);
  reportSoundBeginning();
}

void SdlPlatform::reportSoundBeginning() {
  if (timings_ == nullptr || speaker_ == nullptr) return;
  if (const auto beginning = speaker_->takeSoundBeginning()) {
    timings_->soundBeganOnDevice(beginning->handedOver, beginning->heard);
  }
}

void SdlPlatform::handle(const SDL_Event& event, KeyQueue& keys) {
  switch (event.type) {
    case SDL_QUIT:
      throw ProgramStopped{};
    case SDL_KEYDOWN:
      altKeyTextDue_ = altKeyPress(event.key.keysym).has_value();
      // Alt+Enter and F12 belong to the window, never to the game.
      if (isEnter(event.key.keysym.sym) && (event.key.keysym.mod & KMOD_ALT) != 0) {
        window_.toggleFullscreen();
        pacer_.redrawWanted();
      } else if (event.key.keysym.sym == SDLK_F12) {
        if (screen_ != nullptr) {
          diagnostics_ << savedPictureMessage(savePictureInPicturesFolder(*screen_));
        }
      } else if (auto key = keyForKeyPress(event.key.keysym)) {
        keys.push_back(std::move(*key));
        noteKeyArrived();
      }
      break;
    case SDL_TEXTINPUT:
      // The character of an Alt key comes right after its key press and is no key of its own.
      if (std::exchange(altKeyTextDue_, false)) break;
      for (Key& key : keysForText(event.text.text)) {
        keys.push_back(std::move(key));
        noteKeyArrived();
      }
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // The first picture at a new size costs more than those before it, and then as much
        // as the new size does: not known yet, so taken to be high until it has been shown.
        showCost_ = std::max(showCost_, ResizedShowCostGuess);
      }
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        pacer_.redrawWanted();
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      pacer_.redrawWanted();
      break;
    default:
      break;
  }
}

void SdlPlatform::noteKeyArrived() {
  if (timings_ != nullptr) timings_->keysRead(wallClockNow());
}

void SdlPlatform::present(const Screen& screen) {
  // Shown when the game next sleeps, which is when it is known how long it may take.
  screen_ = &screen;
  if (pacer_.newestRevision() == screen.revision()) return;
  const Cycles now = wallClockNow();
  // While a sound is heard, its pictures are held back as far as the speaker plays behind the
  // game, so that each is seen as the sound reaches the moment it was drawn.
  const bool soundHeard = speaker_ != nullptr && soundEnd_ && now < *soundEnd_ + speaker_->lead();
  const bool withTone = toneRevision_ == screen.revision();
  pacer_.hold({screen.revision(), screen.picture(), screen.palette(),
               soundHeard ? now + speaker_->lead() : now,
               withTone ? std::optional(toneStart_) : std::nullopt});
}

bool SdlPlatform::canShowBefore(Cycles time, std::optional<Cycles> deadline) const {
  // A tone request that comes a little late still joins the tone before it, so a picture may
  // take part of that slack; the rest is kept for a slow wake-up.
  return !deadline || time + showCost_ <= *deadline + ToneJoinSlack - WakeMargin;
}

void SdlPlatform::showIfDue(std::optional<Cycles> deadline) {
  const std::optional<Cycles> showTime = pacer_.nextShowTime();
  const Cycles start = wallClockNow();
  if (!showTime || start < *showTime) return;
  // A picture that would make the next tone request too late to join waits for a longer wait:
  // the sound goes on unbroken, and the picture is seen when there is time for it.
  if (!canShowBefore(start, deadline)) return;
  const std::optional<PicturePacer::PendingPicture> picture = pacer_.takeShow(start);
  if (picture) {
    window_.show(picture->picture, picture->palette);
  } else {
    window_.redraw();
  }
  const Cycles shown = wallClockNow();
  // A recent high: a slow picture is remembered for a few pictures.
  showCost_ = std::max(shown - start, showCost_ - showCost_ / 4);
  if (timings_ != nullptr) timings_->frameShown(shown, picture ? picture->toneStart : std::nullopt);
}

void SdlPlatform::sleepUntil(std::optional<Cycles> deadline) {
  showIfDue(deadline);
  if (!deadline && timings_ != nullptr) timings_->keyWaitBegins();
  std::optional<Cycles> wake = deadline;
  // Woken for the picture only when it can still be shown before the deadline: a picture that
  // does not fit waits, asleep, for a later wait.
  if (const std::optional<Cycles> showTime = pacer_.nextShowTime();
      showTime && *showTime > wallClockNow() && canShowBefore(*showTime, deadline)) {
    wake = std::min(deadline.value_or(*showTime), *showTime);
  }
  if (!wake) {
    // Should SDL fail to wait, a pause keeps the key wait from spinning.
    if (SDL_WaitEvent(nullptr) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } else {
    const Cycles remaining = *wake - wallClockNow();
    // SDL waits in whole milliseconds; the last fraction is slept precisely.
    const bool eventCame =
        remaining >= CyclesPerMillisecond &&
        SDL_WaitEventTimeout(nullptr, static_cast<int>(remaining / CyclesPerMillisecond)) != 0;
    if (!eventCame && remaining > 0) std::this_thread::sleep_until(wallClockTimeAt(*wake));
  }
  showIfDue(deadline);
}

void SdlPlatform::startTone(const Tone& tone) {
  if (speaker_ == nullptr) return;
  speaker_->startTone(tone);
  if (timings_ != nullptr && tone.start != soundEnd_) timings_->soundStarted(tone.start);
  soundEnd_ = tone.end();
  // A tone goes with the picture drawn before it was asked for, if no tone had it yet.
  if (screen_ != nullptr && screen_->revision() != toneRevision_) {
    toneRevision_ = screen_->revision();
    toneStart_ = tone.start;
  }
}

void SdlPlatform::stopTones() {
  if (speaker_ != nullptr) speaker_->stopTones();
}

Cycles SdlPlatform::toneJoinWindow() {
  return ToneJoinSlack;
}

}  // namespace zeltivor::sdl
