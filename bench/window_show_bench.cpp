// The cost of showing one picture in a window: the game's window against a minimal SDL program
// that streams the same 320 x 200 texture to the same window size. Both run in one process, on
// the same display, with SDL's software renderer as the game uses it.
//
// Needs a display (scripts/window-figures.sh runs it under Xvfb). The window is desktop
// fullscreen, or with ZELTIVOR_BENCH_WINDOWED set of the size the game's window first takes.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/picture/picture_layout.h"
#include "platform/sdl/sdl_window.h"

namespace {

using zeltivor::Picture;
using zeltivor::ScreenHeight;
using zeltivor::ScreenWidth;

bool windowed() {
  return std::getenv("ZELTIVOR_BENCH_WINDOWED") != nullptr;
}

// The size the game's window takes on this desktop.
zeltivor::Size gameWindowSize() {
  SDL_Rect usable{};
  SDL_GetDisplayUsableBounds(0, &usable);
  return zeltivor::defaultWindowSize({usable.w, usable.h}, zeltivor::PixelShape::Monitor);
}

// A picture that differs from frame to frame, as a falling checker's frames do.
Picture pictureOfFrame(int frame) {
  Picture picture{};
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      picture[y * ScreenWidth + x] = static_cast<std::uint8_t>(((x + frame) / 8 + y / 8) & 3);
    }
  }
  return picture;
}

void setUpVideo() {
  static const bool ready = [] {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }();
  if (!ready) {
    std::fprintf(stderr, "window_show_bench: %s\n", SDL_GetError());
    std::exit(1);
  }
}

// Lets the window manager place the window and the first exposure pass.
void settle() {
  for (int round = 0; round < 20; ++round) {
    SDL_PumpEvents();
    SDL_Delay(10);
  }
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void GameWindow(benchmark::State& state) {
  setUpVideo();
  auto opened = zeltivor::sdl::SdlWindow::open({zeltivor::PixelShape::Monitor, !windowed()});
  if (const auto* message = std::get_if<std::string>(&opened)) {
    state.SkipWithError(message->c_str());
    return;
  }
  auto& window = *std::get<std::unique_ptr<zeltivor::sdl::SdlWindow>>(opened);
  settle();
  const Picture frames[2] = {pictureOfFrame(0), pictureOfFrame(1)};
  int frame = 0;
  for (auto _ : state) {
    window.show(frames[frame ^= 1], 0);
    SDL_PumpEvents();
  }
}

// The reference: one streaming texture, filled and copied to the same place in one pass.
void MinimalSdlProgram(benchmark::State& state) {
  setUpVideo();
  const zeltivor::Size size = gameWindowSize();
  SDL_Window* window =
      SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                       size.height, windowed() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, ScreenWidth, ScreenHeight);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  settle();
  zeltivor::Size output;
  SDL_GetRendererOutputSize(renderer, &output.width, &output.height);
  const auto placement = zeltivor::layOutPicture(output, zeltivor::PixelShape::Monitor).placement;
  const SDL_Rect destination{placement.x, placement.y, placement.width, placement.height};
  const Picture frames[2] = {pictureOfFrame(0), pictureOfFrame(1)};
  constexpr std::uint32_t Colours[4] = {0xFF000000, 0xFF00AA00, 0xFFAA0000, 0xFFAA5500};
  int frame = 0;
  for (auto _ : state) {
    const Picture& picture = frames[frame ^= 1];
    void* pixels = nullptr;
    int pitch = 0;
    SDL_LockTexture(texture, nullptr, &pixels, &pitch);
    for (int y = 0; y < ScreenHeight; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
      for (int x = 0; x < ScreenWidth; ++x) row[x] = Colours[picture[y * ScreenWidth + x]];
    }
    SDL_UnlockTexture(texture);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &destination);
    SDL_RenderPresent(renderer);
    SDL_PumpEvents();
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
}

double smallest(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

BENCHMARK(MinimalSdlProgram)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", smallest);
BENCHMARK(GameWindow)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", smallest);

}  // namespace

BENCHMARK_MAIN();
