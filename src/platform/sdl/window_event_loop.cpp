#include "platform/sdl/window_event_loop.h"

#include <thread>
#include <utility>

#include "platform/clock/wall_clock.h"
#include "platform/picture/picture_clicks.h"
#include "platform/picture/picture_folder.h"
#include "platform/sdl/key_translation.h"
#include "platform/sdl/sdl_window.h"
#include "services/screen.h"
#include "services/typed_text.h"

namespace zeltivor::sdl {

namespace {

constexpr Cycles CyclesPerMillisecond = TimerHz / 1000;

}  // namespace

WindowEventLoop::WindowEventLoop(SdlWindow& window, WindowPlatform& platform,
                                 const ZeltivorRun& run, FrameTimings* timings,
                                 std::ostream& diagnostics, FullscreenToggled fullscreenToggled)
    : window_(window),
      platform_(platform),
      run_(run),
      timings_(timings),
      diagnostics_(diagnostics),
      fullscreenToggled_(std::move(fullscreenToggled)) {
  SDL_StartTextInput();
}

WindowEventLoop::~WindowEventLoop() {
  SDL_StopTextInput();
}

RealTimeHost::Input WindowEventLoop::waitForInput(std::optional<Cycles> until,
                                                  std::size_t /*room*/) {
  waitForEventOrTime(until);
  Input input;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event, input.typed);
  if (!input.typed.empty()) {
    if (timings_ != nullptr) timings_->keysRead(wallClockNow());
    if (!overlay_.notice.empty()) {
      overlay_.notice.clear();
      showOverlay();
    }
  }
  return input;
}

void WindowEventLoop::keyWaitBegins() {
  if (timings_ != nullptr) timings_->keyWaitBegins(wallClockNow());
}

void WindowEventLoop::waitForEventOrTime(std::optional<Cycles> time) {
  if (!time) {
    // Should SDL fail to wait, a pause keeps the loop from spinning.
    if (SDL_WaitEvent(nullptr) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return;
  }
  const Cycles remaining = *time - wallClockNow();
  // SDL waits in whole milliseconds; the last fraction is slept precisely.
  const bool eventCame =
      remaining >= CyclesPerMillisecond &&
      SDL_WaitEventTimeout(nullptr, static_cast<int>(remaining / CyclesPerMillisecond)) != 0;
  if (!eventCame && remaining > 0) std::this_thread::sleep_until(wallClockTimeAt(*time));
}

void WindowEventLoop::handle(const SDL_Event& event, KeyQueue& typed) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_KEYDOWN:
      altKeyTextDue_ = altKeyPress(event.key.keysym).has_value();
      if (const auto command = windowCommandFor(event.key.keysym)) {
        obey(*command);
      } else if (auto key = keyForKeyPress(event.key.keysym)) {
        typed.push_back(std::move(*key));
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) click(event.button.x, event.button.y, typed);
      break;
    case SDL_TEXTINPUT:
      // The character of an Alt key comes right after its key press and is no key of its own.
      if (std::exchange(altKeyTextDue_, false)) break;
      for (Key& key : keysForTypedText(event.text.text)) typed.push_back(std::move(key));
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        platform_.pacer().redrawWanted();
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      platform_.pacer().redrawWanted();
      break;
    default:
      break;
  }
}

void WindowEventLoop::click(int windowX, int windowY, KeyQueue& typed) const {
  const auto point = window_.pictureAt(windowX, windowY);
  if (!point) return;
  auto key = overlayKeyAt(overlay_, *point);
  if (!key) key = keyForClickAt(*point, run_.state());
  if (key) typed.push_back(std::move(*key));
}

void WindowEventLoop::followGameInOverlay() {
  const GameState game = run_.state();
  if (overlay_.game == game) return;
  // The answers come once the window shows their question, and go as soon as it is answered.
  if (waitsForAnAnswer(game) && platform_.pacer().nextShowTime()) return;
  overlay_.game = game;
  showOverlay();
}

void WindowEventLoop::showOverlay() {
  window_.setOverlay(overlayMarks(overlay_));
  platform_.pacer().redrawWanted();
}

void WindowEventLoop::obey(WindowCommand command) {
  switch (command) {
    case WindowCommand::Quit:
      closed_ = true;
      break;
    case WindowCommand::ToggleFullscreen: {
      const bool fullscreen = window_.toggleFullscreen();
      platform_.pacer().redrawWanted();
      if (fullscreenToggled_) fullscreenToggled_(fullscreen);
      break;
    }
    case WindowCommand::SavePicture: {
      const SavedPicture saved = savePictureInPicturesFolder(run_.screen());
      diagnostics_ << savedPictureMessage(saved);
      overlay_.notice = savedPictureNotice(saved);
      showOverlay();
      break;
    }
  }
}

std::optional<Cycles> WindowEventLoop::showDue() {
  platform_.reportSoundBeginning();
  PicturePacer& pacer = platform_.pacer();
  followGameInOverlay();
  const std::optional<Cycles> showTime = pacer.nextShowTime();
  const Cycles start = wallClockNow();
  if (!showTime || start < *showTime) return showTime;
  const std::optional<PicturePacer::PendingPicture> picture = pacer.takeShow(start);
  if (picture) {
    window_.show(picture->picture, picture->palette);
  } else {
    window_.redraw();
  }
  const Cycles end = wallClockNow();
  pacer.showEnded(end);
  if (timings_ != nullptr) timings_->frameShown(end, picture ? picture->toneStart : std::nullopt);
  followGameInOverlay();
  return pacer.nextShowTime();
}

}  // namespace zeltivor::sdl
