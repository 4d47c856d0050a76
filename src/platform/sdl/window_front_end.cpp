#include "platform/sdl/window_front_end.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>

#include "game/zeltivor_run.h"
#include "platform/audio/sdl_audio_speaker.h"
#include "platform/clock/frame_timings.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/window_event_loop.h"
#include "platform/sdl/window_platform.h"
#include "services/timeline.h"
#include "shown_argument.h"

namespace zeltivor::sdl {

namespace {

constexpr int Failure = ExitStatus::Failed;

// SDL turns SIGINT and SIGTERM into a request to quit, as closing the window is; which signal
// came is noted here first, so that the program ends with the status that signal gives.
volatile sig_atomic_t stopSignal = 0;
struct sigaction sdlHandlers[2];
constexpr int QuitSignals[2] = {SIGINT, SIGTERM};

// Only SDL's own handlers are wrapped, never the default or an ignored signal; each is called
// as it was installed, with the signal's details if it asked for them.
void noteStopSignal(int signal, siginfo_t* info, void* context) {
  if (stopSignal == 0) stopSignal = signal;
  for (std::size_t i = 0; i < std::size(QuitSignals); ++i) {
    if (QuitSignals[i] != signal) continue;
    if ((sdlHandlers[i].sa_flags & SA_SIGINFO) != 0) {
      sdlHandlers[i].sa_sigaction(signal, info, context);
    } else {
      sdlHandlers[i].sa_handler(signal);
    }
  }
}

// Wraps SDL's handlers for as long as it lives; SDL must have installed them already.
class StopSignalWatch {
 public:
  StopSignalWatch() {
    stopSignal = 0;
    for (std::size_t i = 0; i < std::size(QuitSignals); ++i) {
      sigaction(QuitSignals[i], nullptr, &sdlHandlers[i]);
      // Left alone where SDL left the default or an ignored signal: nothing to wrap.
      const bool handled =
          (sdlHandlers[i].sa_flags & SA_SIGINFO) != 0 ||
          (sdlHandlers[i].sa_handler != SIG_DFL && sdlHandlers[i].sa_handler != SIG_IGN);
      if (!handled) continue;
      struct sigaction wrapped = sdlHandlers[i];
      wrapped.sa_sigaction = noteStopSignal;
      wrapped.sa_flags |= SA_SIGINFO;
      sigaction(QuitSignals[i], &wrapped, nullptr);
    }
  }
  ~StopSignalWatch() {
    for (std::size_t i = 0; i < std::size(QuitSignals); ++i) {
      sigaction(QuitSignals[i], &sdlHandlers[i], nullptr);
    }
  }
  StopSignalWatch(const StopSignalWatch&) = delete;
  StopSignalWatch& operator=(const StopSignalWatch&) = delete;

  // The exit status for how the run ended: a signal's, or 0 for a closed window or the end.
  int exitStatus() const { return stopSignal != 0 ? exitStatusForSignal(stopSignal) : 0; }
};

// SDL's video, set up for as long as the window needs it.
class VideoSubsystem {
 public:
  VideoSubsystem() : ready_(initialise()) {}
  ~VideoSubsystem() {
    if (ready_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Audio still set up means a sound server held the closing of its device: SDL_Quit would
    // wait for it again. What is left goes with the process.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) SDL_Quit();
  }
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;

  // Why there is no display to show a window on, if there is none.
  std::optional<std::string> missingDisplay() const {
    if (!ready_) return withDisplayName(SDL_GetError());
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    // SDL falls back to drivers that draw into memory: they show nothing to anyone.
    if (driver == "offscreen" || driver == "dummy") {
      return withDisplayName("only SDL's " + std::string(driver) + " video driver is available");
    }
    return std::nullopt;
  }

 private:
  static bool initialise() {
    // A 320 x 200 picture needs no graphics card, and setting one up would take longer than
    // the first picture may (a user's SDL_RENDER_DRIVER still wins).
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    skipUnreachableWayland();
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }

  // Without a runtime directory no Wayland compositor can be reached, and asking libwayland
  // anyway only prints an error of its own on standard error.
  static void skipUnreachableWayland() {
    if (std::getenv("XDG_RUNTIME_DIR") != nullptr || std::getenv("SDL_VIDEODRIVER") != nullptr) {
      return;
    }
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
      const std::string_view driver = SDL_GetVideoDriver(i);
      if (driver == "wayland") continue;
      if (!drivers.empty()) drivers += ',';
      drivers += driver;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }

  // SDL says no display could be opened, but not which one it tried.
  static std::string withDisplayName(const std::string& reason) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return reason + "; DISPLAY is not set";
    return reason + "; the display DISPLAY=" + shownArgument(display) + " could not be opened";
  }

  bool ready_;
};

}  // namespace

std::optional<std::string> missingDisplay() {
  return VideoSubsystem().missingDisplay();
}

int playInWindow(const Settings& settings, const Session& session, const Console& console) {
  std::ostream& diagnostics = console.diagnostics;
  const VideoSubsystem video;
  if (const auto reason = video.missingDisplay()) {
    diagnostics << "zeltivor: no display to open a window on (" << *reason << ")\n";
    return Failure;
  }
  // From the moment SDL's handlers are in place: a signal that comes while the window opens
  // counts too.
  const StopSignalWatch signals;
  auto opened = SdlWindow::open(
      {settings.squarePixels ? PixelShape::Square : PixelShape::Monitor, settings.fullscreen});
  if (const auto* message = std::get_if<std::string>(&opened)) {
    diagnostics << "zeltivor: " << *message << '\n';
    return Failure;
  }
  const auto window = std::move(std::get<std::unique_ptr<SdlWindow>>(opened));
  const auto speaker =
      settings.mute ? nullptr : SdlAudioSpeaker::open(diagnostics, settings.volume);
  std::optional<FrameTimings> timings;
  if (frameTimingsRequested()) timings.emplace(diagnostics);
  WindowPlatform platform(speaker.get(),
                          static_cast<Cycles>(window->refreshMicroseconds()) * TimerHz / 1'000'000,
                          timings ? &*timings : nullptr);
  ZeltivorRun run(platform, session.watcher, session.feed, settings.game);
  WindowEventLoop loop(*window, platform, run, timings ? &*timings : nullptr, diagnostics,
                       settings.fullscreenToggled);
  // Closed, quit with Ctrl+Q or stopped by a signal, the window and the speaker close on the way
  // out.
  playOnWallClock(run, platform.lead(), loop);
  return signals.exitStatus();
}

}  // namespace zeltivor::sdl
