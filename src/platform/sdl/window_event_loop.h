#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <ostream>

#include "game/zeltivor_run.h"
#include "platform/clock/frame_timings.h"
#include "platform/overlay/shell_overlay.h"
#include "platform/pacing/real_time_loop.h"
#include "platform/sdl/key_translation.h"
#include "platform/sdl/window_platform.h"
#include "services/keys.h"
#include "services/screen.h"

namespace zeltivor::sdl {

class SdlWindow;

// The window as the loop on the wall clock sees it, all on one thread: SDL's events read while
// the loop sleeps, the keys typed handed over, and the game's pictures shown at most once per
// display refresh. A click types the key of what it points at as the game stands: a yes or a
// no of the overlay while a question waits. Where F12 saved the picture goes to `diagnostics`
// and to the overlay until the next key.
class WindowEventLoop final : public RealTimeHost {
 public:
  using FullscreenToggled = std::function<void(bool fullscreen)>;

  // `run` is the game in the window: its screen is what F12 saves. `fullscreenToggled`, if any,
  // hears of every Alt+Enter with the window's new state.
  WindowEventLoop(SdlWindow& window, WindowPlatform& platform, const ZeltivorRun& run,
                  FrameTimings* timings, std::ostream& diagnostics,
                  FullscreenToggled fullscreenToggled = {});
  ~WindowEventLoop() override;
  WindowEventLoop(const WindowEventLoop&) = delete;
  WindowEventLoop& operator=(const WindowEventLoop&) = delete;

  // Takes every event: a window's keys come from a hand on the keyboard, at its pace, and SDL
  // bounds its own queue; the events must be taken for the window to stay alive.
  Input waitForInput(std::optional<Cycles> until, std::size_t room) override;
  // The window was closed, Ctrl+Q pressed, or a signal asked the program to end.
  bool stopRequested() const override { return closed_; }
  std::optional<Cycles> showDue() override;
  void keyWaitBegins() override;

 private:
  void handle(const SDL_Event& event, KeyQueue& typed);
  void obey(WindowCommand command);
  void waitForEventOrTime(std::optional<Cycles> time);
  void click(int windowX, int windowY, KeyQueue& typed) const;
  // The overlay follows the game: its answers once the window shows all it has drawn, so that
  // they never come before their question.
  void followGameInOverlay();
  void showOverlay();

  SdlWindow& window_;
  WindowPlatform& platform_;
  const ZeltivorRun& run_;
  FrameTimings* timings_;
  std::ostream& diagnostics_;
  FullscreenToggled fullscreenToggled_;
  OverlayState overlay_;        // as the window shows it
  bool altKeyTextDue_ = false;  // an Alt key was pressed; its character may follow as text
  bool closed_ = false;
};

}  // namespace zeltivor::sdl
