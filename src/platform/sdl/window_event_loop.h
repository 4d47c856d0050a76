#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <ostream>

#include "platform/sdl/window_mailbox.h"

namespace zeltivor::sdl {

class SdlWindow;

// The window's side of a run, on the thread that made the window: reads SDL's events, hands
// the keys to the game, and shows the game's pictures at most once per display refresh. Where
// F12 saved the picture goes to `diagnostics`.
class WindowEventLoop {
 public:
  WindowEventLoop(SdlWindow& window, std::ostream& diagnostics);

  // Plays `game` on a thread of its own, with the mailbox this loop made for it, and serves
  // the window until the game ends. What the game throws is thrown here once it has ended.
  void run(FrameTimings* timings, const std::function<void(WindowMailbox&)>& game);

 private:
  void serveUntilGameEnds(WindowMailbox& mailbox);
  void handle(const SDL_Event& event, WindowMailbox& mailbox);
  void waitForEventOrShow(std::optional<Cycles> showTime);
  void showIfDue(WindowMailbox& mailbox);

  SdlWindow& window_;
  std::ostream& diagnostics_;
  Uint32 wakeEvent_;
  bool altKeyTextDue_ = false;  // an Alt key was pressed; its character may follow as text
};

}  // namespace zeltivor::sdl
