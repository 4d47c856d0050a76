#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <variant>

#include "platform/sdl/picture_layout.h"
#include "services/screen.h"

namespace zeltivor::sdl {

// The game's window: shows the picture crisply scaled and letterboxed, keeps it on screen
// through resizes and exposures, and switches to and from desktop fullscreen.
class SdlWindow {
 public:
  struct Settings {
    PixelShape shape = PixelShape::Monitor;
    bool fullscreen = false;
  };

  // Needs SDL's video set up; a message when the window cannot be made.
  static std::variant<std::unique_ptr<SdlWindow>, std::string> open(const Settings& settings);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Shows this picture in place of the one before.
  void show(const Picture& picture, int palette);
  // Draws the picture shown last again, fitted to the window as it is now.
  void redraw();
  void toggleFullscreen();
  // The display's refresh period in microseconds.
  int refreshMicroseconds() const;
  std::uint32_t id() const { return SDL_GetWindowID(window_); }

 private:
  SdlWindow(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* picture, PixelShape shape);
  SDL_Texture* prescaledTexture(Size size);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* picture_;
  SDL_Texture* prescaled_ = nullptr;
  Size prescaledSize_;
  PixelShape shape_;
};

}  // namespace zeltivor::sdl
