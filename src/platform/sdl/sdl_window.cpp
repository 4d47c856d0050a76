/*
 * Draws the game's picture into an SDL window through one texture for the picture and another for
 * the overlay marks. show and setOverlay store what is wanted and mark a texture as stale; redraw
 * fits the texture size to the window, repaints what is stale and copies both layers to the same
 * rectangle. show redraws at once, while new marks wait for the next redraw. Because picture and
 * marks are kept, a resize or exposure needs nothing from the game. pictureAt applies the same
 * layout the other way, from a window point to a picture pixel.
 */
#include "platform/sdl/sdl_window.h"

#include <span>
#include <utility>

#include "platform/picture/picture_colours.h"

namespace zeltivor::sdl {

namespace {

constexpr int FallbackRefreshHz = 60;
constexpr Size SmallestWindow{ScreenWidth / 2, ScreenHeight / 2};

// A display that cannot report its usable area counts as 640 by 480, so open still has a size to
// start from.
Size usableDesktop(int display) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return {640, 480};
  return {usable.w, usable.h};
}

// The window's own format where the picture's pixels fit it as they are, so that the one copy
// to the window converts nothing.
Uint32 texturePixelFormat(SDL_Window* window) {
  // SDL's RGB888 takes 32 bits a pixel with the top byte unused, so ARGB values can be written to
  // it unchanged.
  const Uint32 format = SDL_GetWindowPixelFormat(window);
  return format == SDL_PIXELFORMAT_RGB888 ? format : Uint32{SDL_PIXELFORMAT_ARGB8888};
}

}  // namespace

std::variant<std::unique_ptr<SdlWindow>, std::string> SdlWindow::open(const Settings& settings) {
  const Size size = defaultWindowSize(usableDesktop(0), settings.shape);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow("ZELTIVOR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        size.width, size.height, flags);
  if (window == nullptr) return std::string("cannot open a window: ") + SDL_GetError();
  SDL_SetWindowMinimumSize(window, SmallestWindow.width, SmallestWindow.height);
  // No vertical sync: the window paces its pictures to the refresh by its own timer. SDL's
  // vertical sync does nothing with the software renderer on an unaccelerated framebuffer, and
  // elsewhere SDL imitates it with a whole-millisecond wait inside the present.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) {
    // The message is built before the window is destroyed, as later SDL calls may replace the
    // error text. No SdlWindow owns the window yet, so it has to be destroyed here.
    std::string message = std::string("cannot draw in the window: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    return message;
  }
  // From here the object owns window and renderer. The constructor is private, which rules out
  // std::make_unique.
  return std::unique_ptr<SdlWindow>(new SdlWindow(window, renderer, settings.shape));
}

SdlWindow::SdlWindow(SDL_Window* window, SDL_Renderer* renderer, PixelShape shape)
    : window_(window), renderer_(renderer), shape_(shape) {}

// Goes from dependent to owner: textures belong to the renderer, and the renderer draws in the
// window.
SdlWindow::~SdlWindow() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (overlayTexture_ != nullptr) SDL_DestroyTexture(overlayTexture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

void SdlWindow::show(const Picture& picture, int palette) {
  picture_ = picture;
  palette_ = palette;
  texturePainted_ = false;
  redraw();
}

bool SdlWindow::fitTexture(Size prescaled) {
  // A failed creation leaves texture_ null, so the next redraw tries again even at the same size.
  if (texture_ != nullptr && textureSize_ == prescaled) return true;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, texturePixelFormat(window_), SDL_TEXTUREACCESS_STREAMING,
                               prescaled.width, prescaled.height);
  textureSize_ = prescaled;
  // A new texture has no content, and the overlay layer must match its size, so both are painted
  // again.
  texturePainted_ = false;
  overlayPainted_ = false;
  if (texture_ == nullptr) return false;
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
  return true;
}

void SdlWindow::paint() {
  if (texture_ == nullptr) return;
  void* pixels = nullptr;
  int pitchBytes = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitchBytes) != 0) return;
  // Set once the lock has succeeded; after a failed lock the flag stays false and the next redraw
  // paints again.
  texturePainted_ = true;
  // SDL gives the pitch in bytes and may pad rows: 5120 bytes are 1280 pixels of 4 bytes, whatever
  // the picture's width.
  const int pitch = pitchBytes / static_cast<int>(sizeof(std::uint32_t));
  const Size scale{textureSize_.width / ScreenWidth, textureSize_.height / ScreenHeight};
  paintPicture(picture_, palette_,
               std::span(static_cast<std::uint32_t*>(pixels),
                         static_cast<std::size_t>(pitch) * textureSize_.height),
               pitch, scale);
  SDL_UnlockTexture(texture_);
}

void SdlWindow::setOverlay(std::vector<OverlayMark> marks) {
  if (marks == overlay_) return;
  overlay_ = std::move(marks);
  overlayPainted_ = false;
}

void SdlWindow::paintOverlayLayer() {
  if (overlayTexture_ != nullptr) SDL_DestroyTexture(overlayTexture_);
  overlayTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      textureSize_.width, textureSize_.height);
  // Set even if the texture could not be made, so creation is not retried at every redraw, but
  // when the marks or the size change.
  overlayPainted_ = true;
  if (overlayTexture_ == nullptr) return;
  SDL_SetTextureBlendMode(overlayTexture_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(overlayTexture_, SDL_ScaleModeLinear);
  // Zero is a fully transparent ARGB pixel, so with blending the picture shows wherever no mark is
  // painted.
  std::vector<std::uint32_t> layer(
      static_cast<std::size_t>(textureSize_.width) * textureSize_.height, 0);
  paintOverlay(overlay_, layer, textureSize_.width,
               {textureSize_.width / ScreenWidth, textureSize_.height / ScreenHeight});
  SDL_UpdateTexture(overlayTexture_, nullptr, layer.data(),
                    textureSize_.width * static_cast<int>(sizeof(std::uint32_t)));
}

void SdlWindow::redraw() {
  Size output;
  SDL_GetRendererOutputSize(renderer_, &output.width, &output.height);
  const PictureInWindow layout = layOutPicture(output, shape_);
  const SDL_Rect destination{layout.placement.x, layout.placement.y, layout.placement.width,
                             layout.placement.height};
  // The whole output is cleared each time, since SDL does not keep the last frame's content after
  // a present; this also blackens the bars.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (fitTexture(layout.prescaled)) {
    if (!texturePainted_) paint();
    SDL_RenderCopy(renderer_, texture_, nullptr, &destination);
    if (!overlay_.empty()) {
      if (!overlayPainted_) paintOverlayLayer();
      if (overlayTexture_ != nullptr) {
        SDL_RenderCopy(renderer_, overlayTexture_, nullptr, &destination);
      }
    }
  }
  SDL_RenderPresent(renderer_);
}

std::optional<PicturePoint> SdlWindow::pictureAt(int windowX, int windowY) const {
  Size window;
  Size output;
  SDL_GetWindowSize(window_, &window.width, &window.height);
  // Besides a failed query, this keeps a zero window size from reaching the divisions below.
  if (SDL_GetRendererOutputSize(renderer_, &output.width, &output.height) != 0 ||
      window.width <= 0 || window.height <= 0) {
    return std::nullopt;
  }
  // Multiplying before dividing keeps fractional scales: with a window 800 wide and an output of
  // 1200, x = 101 gives 151, while 1200 / 800 taken first would round to 1.
  return picturePointAt(layOutPicture(output, shape_).placement,
                        windowX * output.width / window.width,
                        windowY * output.height / window.height);
}

bool SdlWindow::toggleFullscreen() {
  const auto fullscreen = [this] {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  };
  // The flags are read again afterwards, so a switch that failed returns the state the window is
  // really in.
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  return fullscreen();
}

int SdlWindow::refreshMicroseconds() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  const int hz =
      display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
          ? mode.refresh_rate
          : FallbackRefreshHz;
  // Whole microseconds, rounded down: 60 Hz gives 16666. The check for a rate above zero also
  // rules out a division by zero, as SDL reports 0 for an unknown rate.
  return 1'000'000 / hz;
}

}  // namespace zeltivor::sdl
