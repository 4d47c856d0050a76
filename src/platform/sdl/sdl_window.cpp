#include "platform/sdl/sdl_window.h"

#include <span>

#include "platform/sdl/picture_colours.h"

namespace zeltivor::sdl {

namespace {

constexpr int FallbackRefreshHz = 60;
constexpr Size SmallestWindow{ScreenWidth / 2, ScreenHeight / 2};

Size usableDesktop(int display) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return {640, 480};
  return {usable.w, usable.h};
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
  // No vertical sync: waiting for the display inside the game's tone waits would stretch them.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) {
    std::string message = std::string("cannot draw in the window: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    return message;
  }
  SDL_Texture* picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, ScreenWidth, ScreenHeight);
  if (picture == nullptr) {
    std::string message = std::string("cannot draw in the window: ") + SDL_GetError();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return message;
  }
  SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
  return std::unique_ptr<SdlWindow>(new SdlWindow(window, renderer, picture, settings.shape));
}

SdlWindow::SdlWindow(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* picture,
                     PixelShape shape)
    : window_(window), renderer_(renderer), picture_(picture), shape_(shape) {}

SdlWindow::~SdlWindow() {
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  SDL_DestroyTexture(picture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

void SdlWindow::show(const Picture& picture, int palette) {
  void* pixels = nullptr;
  int pitchBytes = 0;
  if (SDL_LockTexture(picture_, nullptr, &pixels, &pitchBytes) != 0) return;
  const int pitch = pitchBytes / static_cast<int>(sizeof(std::uint32_t));
  paintPicture(picture, palette,
               std::span(static_cast<std::uint32_t*>(pixels),
                         static_cast<std::size_t>(pitch) * ScreenHeight),
               pitch);
  SDL_UnlockTexture(picture_);
  redraw();
}

SDL_Texture* SdlWindow::prescaledTexture(Size size) {
  if (prescaled_ != nullptr && prescaledSize_ == size) return prescaled_;
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 size.width, size.height);
  prescaledSize_ = size;
  if (prescaled_ != nullptr) SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
  return prescaled_;
}

void SdlWindow::redraw() {
  Size output;
  SDL_GetRendererOutputSize(renderer_, &output.width, &output.height);
  const PictureLayout layout = layOutPicture(output, shape_);
  const SDL_Rect destination{layout.placement.x, layout.placement.y, layout.placement.width,
                             layout.placement.height};
  SDL_Texture* prescaled =
      SDL_RenderTargetSupported(renderer_) ? prescaledTexture(layout.prescaled) : nullptr;
  if (prescaled != nullptr) {
    // Whole-number enlargement with sharp edges first, then the last fraction smoothed.
    SDL_SetRenderTarget(renderer_, prescaled);
    SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, prescaled != nullptr ? prescaled : picture_, nullptr, &destination);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::toggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw();
}

int SdlWindow::refreshMicroseconds() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  const int hz =
      display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
          ? mode.refresh_rate
          : FallbackRefreshHz;
  return 1'000'000 / hz;
}

}  // namespace zeltivor::sdl
