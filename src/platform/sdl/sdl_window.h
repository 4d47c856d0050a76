#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/overlay/shell_overlay.h"
#include "platform/picture/picture_layout.h"
#include "services/screen.h"

namespace zeltivor::sdl {

// The game's window: shows the picture crisply scaled and letterboxed, keeps it on screen
// through resizes and exposures, and switches to and from desktop fullscreen. The picture is
// painted enlarged by whole numbers into one texture, which one copy fits to the window with
// only the last fraction smoothed.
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
  // Shows these marks over the picture from the next redraw on, in a layer of their own that
  // the picture never holds.
  void setOverlay(std::vector<OverlayMark> marks);
  // The picture is drawn anew by the next redraw, when there is time for it. Whether the
  // window is fullscreen now.
  bool toggleFullscreen();
  // The display's refresh period in microseconds.
  int refreshMicroseconds() const;
  std::uint32_t id() const { return SDL_GetWindowID(window_); }
  // The picture's pixel under this point of the window (in SDL's window coordinates, which a
  // high-density display draws at a finer scale), or none on the bars beside the picture.
  std::optional<PicturePoint> pictureAt(int windowX, int windowY) const;

 private:
  SdlWindow(SDL_Window* window, SDL_Renderer* renderer, PixelShape shape);
  // The texture at this whole-number enlargement of the picture, made anew when it changes.
  bool fitTexture(Size prescaled);
  void paint();
  // The overlay's layer at the texture's size, transparent but for the marks.
  void paintOverlayLayer();

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  Size textureSize_;
  PixelShape shape_;
  Picture picture_{};  // shown last, kept to paint it again at another size
  int palette_ = 0;
  bool texturePainted_ = false;  // the texture holds the picture shown last
  SDL_Texture* overlayTexture_ = nullptr;
  std::vector<OverlayMark> overlay_;
  bool overlayPainted_ = false;  // the overlay's texture holds the marks and is of the size
};

}  // namespace zeltivor::sdl
