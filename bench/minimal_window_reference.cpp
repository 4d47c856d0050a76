// A minimal SDL program that does what the game's window does, the plain way, for measuring
// the window against: a 320 x 200 streaming texture in a window of the game's size, a flash of
// another palette every 360 ms until the first key, then a wait for keys; each digit key
// "drops a checker": a 211 ms falling whistle of 41 tones that starts in the audio device's next
// buffer, and a falling square drawn once a refresh, paced by sleeping to the next refresh of
// the display's rate. Its window is set up as the game's is (SDL's software renderer on an
// unaccelerated framebuffer, where SDL neither syncs nor imitates vertical sync), so that the
// two cost the same to start and to keep. It reports the game's "timing:" lines on standard
// error, taken in the same way.
//
// Needs a display (bench/scripts/window-figures.sh runs it under Xvfb). Ends on closing the
// window or on SIGTERM, which SDL turns into the same event.

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>
#include <utility>

#include "platform/clock/frame_timings.h"
#include "platform/clock/wall_clock.h"
#include "platform/picture/picture_layout.h"
#include "services/screen.h"

namespace {

using zeltivor::Cycles;
using zeltivor::cyclesFromMilliseconds;
using zeltivor::wallClockNow;

constexpr int Width = zeltivor::ScreenWidth;
constexpr int Height = zeltivor::ScreenHeight;
constexpr int SampleRate = 32000;
constexpr int BufferSamples = 256;
constexpr int DropTones = 41;
constexpr Cycles ToneLength = 3 * zeltivor::CyclesPer32ndTick;
constexpr Cycles DropLength = DropTones * ToneLength;
constexpr Cycles FlashShown = cyclesFromMilliseconds(25);
constexpr Cycles FlashEvery = cyclesFromMilliseconds(360);
constexpr std::array<std::uint32_t, 2> Backgrounds = {0xFF0000AA, 0xFFAA00AA};

// The whistle: asked for by the drawing thread, begun by the audio thread in its next buffer.
struct Whistle {
  std::atomic<bool> wanted = false;
  std::int64_t samplesDone = -1;  // of the sounding whistle, or -1 for silence
  double phase = 0.0;
  // When the first sample of the latest whistle was handed over (and so heard, on the disk
  // driver, at the start of its buffer), read under the device's lock.
  std::optional<Cycles> began;
};

void fill(void* userdata, std::uint8_t* stream, int length) {
  auto& whistle = *static_cast<Whistle*>(userdata);
  const Cycles now = wallClockNow();
  auto* samples = reinterpret_cast<std::int16_t*>(stream);
  const int count = length / static_cast<int>(sizeof(std::int16_t));
  if (whistle.wanted.exchange(false)) {
    whistle.samplesDone = 0;
    whistle.began = now;
  }
  const std::int64_t total = DropLength * SampleRate / zeltivor::TimerHz;
  for (int i = 0; i < count; ++i) {
    if (whistle.samplesDone < 0 || whistle.samplesDone >= total) {
      samples[i] = 0;
      whistle.samplesDone = -1;
      continue;
    }
    const auto tone = whistle.samplesDone * zeltivor::TimerHz / SampleRate / ToneLength;
    whistle.phase += (990.0 - 10.0 * static_cast<double>(tone)) / SampleRate;
    whistle.phase -= std::floor(whistle.phase);
    samples[i] = whistle.phase < 0.5 ? 4000 : -4000;
    ++whistle.samplesDone;
  }
}

void paint(SDL_Texture* texture, std::uint32_t background, std::optional<int> squareTop) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < Height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
    const bool inSquare = squareTop && y >= *squareTop && y < *squareTop + 16;
    for (int x = 0; x < Width; ++x) {
      row[x] = inSquare && x >= 152 && x < 168 ? 0xFFFFFF55 : background;
    }
  }
  SDL_UnlockTexture(texture);
}

}  // namespace

int main() {
  // The game's renderer and framebuffer.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
    std::cerr << "minimal_window_reference: " << SDL_GetError() << '\n';
    return 1;
  }
  SDL_Rect usable{};
  SDL_GetDisplayUsableBounds(0, &usable);
  const zeltivor::Size size =
      zeltivor::defaultWindowSize({usable.w, usable.h}, zeltivor::PixelShape::Monitor);
  SDL_Window* window = SDL_CreateWindow("REFERENCE", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        size.width, size.height, 0);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  SDL_DisplayMode mode{};
  const int refreshRate =
      SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  const Cycles refreshPeriod = zeltivor::TimerHz / refreshRate;
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, Width, Height);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  Whistle whistle;
  SDL_AudioSpec wanted{};
  wanted.freq = SampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = BufferSamples;
  wanted.callback = fill;
  wanted.userdata = &whistle;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device == 0) {
    std::cerr << "minimal_window_reference: " << SDL_GetError() << '\n';
    return 1;
  }
  SDL_PauseAudioDevice(device, 0);

  zeltivor::FrameTimings timings(std::cerr);
  const auto show = [&](std::uint32_t background, std::optional<int> squareTop,
                        std::optional<Cycles> drawnAt) {
    SDL_Rect destination{};
    SDL_GetRendererOutputSize(renderer, &destination.w, &destination.h);
    const auto placement =
        zeltivor::layOutPicture({destination.w, destination.h}, zeltivor::PixelShape::Monitor)
            .placement;
    destination = {placement.x, placement.y, placement.width, placement.height};
    paint(texture, background, squareTop);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &destination);
    SDL_RenderPresent(renderer);
    timings.frameShown(wallClockNow(), drawnAt);
  };

  bool titlePage = true;
  bool dropping = false;
  Cycles dropStart = 0;
  Cycles nextFlash = wallClockNow() + FlashEvery;
  bool soundReported = true;
  for (;;) {
    SDL_Event event;
    bool gotEvent = false;
    if (dropping) {
      gotEvent = SDL_PollEvent(&event) != 0;
    } else if (titlePage) {
      const Cycles wait = std::max<Cycles>(0, nextFlash - wallClockNow());
      gotEvent =
          SDL_WaitEventTimeout(&event, static_cast<int>(wait * 1000 / zeltivor::TimerHz)) != 0;
    } else {
      timings.keyWaitBegins(wallClockNow());
      gotEvent = SDL_WaitEvent(&event) != 0;
    }
    if (gotEvent) {
      if (event.type == SDL_QUIT) break;
      if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
        timings.keysRead(wallClockNow());
        const SDL_Keycode key = event.key.keysym.sym;
        if (titlePage) {
          titlePage = false;
          show(Backgrounds[0], std::nullopt, std::nullopt);
        } else if (key >= SDLK_1 && key <= SDLK_8 && !dropping) {
          dropping = true;
          dropStart = wallClockNow();
          timings.soundStarted(dropStart);
          whistle.wanted = true;
          soundReported = false;
        }
      }
      continue;
    }
    if (!soundReported) {
      SDL_LockAudioDevice(device);
      const std::optional<Cycles> began = std::exchange(whistle.began, std::nullopt);
      SDL_UnlockAudioDevice(device);
      if (began) {
        timings.soundBeganOnDevice(*began, *began);
        soundReported = true;
      }
    }
    const Cycles now = wallClockNow();
    if (dropping) {
      const Cycles fallen = std::min(now - dropStart, DropLength);
      show(Backgrounds[0], static_cast<int>(fallen * (Height - 16) / DropLength), now);
      dropping = fallen < DropLength;
      // The next picture a refresh after the drop's last, counted from its start.
      const Cycles nextFrame = dropStart + ((now - dropStart) / refreshPeriod + 1) * refreshPeriod;
      const Cycles wait = std::max<Cycles>(0, nextFrame - wallClockNow());
      // Rounded up: woken a little early, it would show the same refresh's picture again.
      SDL_Delay(static_cast<Uint32>((wait * 1000 + zeltivor::TimerHz - 1) / zeltivor::TimerHz));
    } else if (titlePage && now >= nextFlash) {
      show(Backgrounds[1], std::nullopt, std::nullopt);
      SDL_Delay(static_cast<Uint32>(FlashShown * 1000 / zeltivor::TimerHz));
      show(Backgrounds[0], std::nullopt, std::nullopt);
      nextFlash += FlashEvery;
    }
  }
  SDL_CloseAudioDevice(device);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
