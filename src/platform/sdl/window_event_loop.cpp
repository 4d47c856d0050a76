#include "platform/sdl/window_event_loop.h"

#include <exception>
#include <thread>
#include <utility>

#include "platform/clock/wall_clock.h"
#include "platform/picture/picture_folder.h"
#include "platform/sdl/key_translation.h"
#include "platform/sdl/sdl_window.h"
#include "services/screen.h"
#include "services/typed_text.h"

namespace zeltivor::sdl {

namespace {

constexpr Cycles CyclesPerMillisecond = TimerHz / 1000;

bool isEnter(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

}  // namespace

WindowEventLoop::WindowEventLoop(SdlWindow& window, std::ostream& diagnostics)
    : window_(window), diagnostics_(diagnostics), wakeEvent_(SDL_RegisterEvents(1)) {
  SDL_StartTextInput();
}

void WindowEventLoop::run(FrameTimings* timings, const std::function<void(WindowMailbox&)>& game) {
  WindowMailbox mailbox(static_cast<Cycles>(window_.refreshMicroseconds()) * TimerHz / 1'000'000,
                        timings, [this] {
                          SDL_Event wake{};
                          wake.type = wakeEvent_;
                          SDL_PushEvent(&wake);
                        });
  std::exception_ptr gameFailure;
  std::thread gameThread([&] {
    try {
      game(mailbox);
    } catch (...) {
      gameFailure = std::current_exception();
    }
    mailbox.gameEnds();
  });
  try {
    serveUntilGameEnds(mailbox);
  } catch (...) {
    mailbox.stopGame();
    gameThread.join();
    throw;
  }
  gameThread.join();
  if (gameFailure) std::rethrow_exception(gameFailure);
}

void WindowEventLoop::serveUntilGameEnds(WindowMailbox& mailbox) {
  while (!mailbox.gameEnded()) {
    waitForEventOrShow(mailbox.nextShowTime());
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event, mailbox);
    showIfDue(mailbox);
  }
}

void WindowEventLoop::waitForEventOrShow(std::optional<Cycles> showTime) {
  if (!showTime) {
    // Should SDL fail to wait, a pause keeps the loop from spinning.
    if (SDL_WaitEvent(nullptr) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return;
  }
  const Cycles remaining = *showTime - wallClockNow();
  // SDL waits in whole milliseconds; the last fraction is slept precisely.
  const bool eventCame =
      remaining >= CyclesPerMillisecond &&
      SDL_WaitEventTimeout(nullptr, static_cast<int>(remaining / CyclesPerMillisecond)) != 0;
  if (!eventCame && remaining > 0) std::this_thread::sleep_until(wallClockTimeAt(*showTime));
}

void WindowEventLoop::handle(const SDL_Event& event, WindowMailbox& mailbox) {
  KeyQueue keys;
  switch (event.type) {
    case SDL_QUIT:
      mailbox.stopGame();
      break;
    case SDL_KEYDOWN:
      altKeyTextDue_ = altKeyPress(event.key.keysym).has_value();
      // Alt+Enter and F12 belong to the window, never to the game.
      if (isEnter(event.key.keysym.sym) && (event.key.keysym.mod & KMOD_ALT) != 0) {
        window_.toggleFullscreen();
        mailbox.redrawWanted();
      } else if (event.key.keysym.sym == SDLK_F12) {
        if (const std::optional<Screen> screen = mailbox.latestScreen()) {
          diagnostics_ << savedPictureMessage(savePictureInPicturesFolder(*screen));
        }
      } else if (auto key = keyForKeyPress(event.key.keysym)) {
        keys.push_back(std::move(*key));
      }
      break;
    case SDL_TEXTINPUT:
      // The character of an Alt key comes right after its key press and is no key of its own.
      if (std::exchange(altKeyTextDue_, false)) break;
      for (Key& key : keysForTypedText(event.text.text)) keys.push_back(std::move(key));
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        mailbox.redrawWanted();
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      mailbox.redrawWanted();
      break;
    default:
      break;
  }
  mailbox.deliverKeys(std::move(keys), wallClockNow());
}

void WindowEventLoop::showIfDue(WindowMailbox& mailbox) {
  const std::optional<Cycles> showTime = mailbox.nextShowTime();
  const Cycles start = wallClockNow();
  if (!showTime || start < *showTime) return;
  const std::optional<PicturePacer::PendingPicture> picture = mailbox.takeShow(start);
  if (picture) {
    window_.show(picture->picture, picture->palette);
  } else {
    window_.redraw();
  }
  mailbox.showEnded(wallClockNow(), picture ? picture->toneStart : std::nullopt);
}

}  // namespace zeltivor::sdl
