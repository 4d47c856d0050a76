#include "platform/terminal/terminal_front_end.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "game/zeltivor_run.h"
#include "platform/audio/sdl_audio_speaker.h"
#include "platform/clock/frame_timings.h"
#include "platform/pacing/real_time_loop.h"
#include "platform/posix/terminal_signals.h"
#include "platform/terminal/curses_terminal.h"
#include "platform/terminal/terminal_platform.h"

namespace zeltivor::terminal {

namespace {

ColourDepth colourDepthOf(const CursesTerminal& terminal) {
  const char* colorTerm = std::getenv("COLORTERM");
  return chooseColourDepth(colorTerm != nullptr ? colorTerm : "", terminal.colourCount());
}

// While curses owns the screen, whatever else is said on `diagnostics` (speech that was lost)
// waits in `held` with the rest, so that it cannot garble the picture.
class HeldWhileOnScreen {
 public:
  HeldWhileOnScreen(std::ostream& diagnostics, std::ostream& held)
      : diagnostics_(diagnostics), own_(diagnostics.rdbuf(held.rdbuf())) {}
  ~HeldWhileOnScreen() { diagnostics_.rdbuf(own_); }
  HeldWhileOnScreen(const HeldWhileOnScreen&) = delete;
  HeldWhileOnScreen& operator=(const HeldWhileOnScreen&) = delete;

 private:
  std::ostream& diagnostics_;
  std::streambuf* own_;
};

// The block characters are UTF-8; a terminal in another encoding gets one colour a cell.
bool localeIsUtf8() {
  return std::string_view(nl_langinfo(CODESET)) == "UTF-8";
}

int playOnTerminal(const Settings& settings, const Session& session, FrameTimings* timings,
                   std::ostream& held, std::ostream& diagnostics) {
  // Before curses takes the terminal, so that the speaker's message cannot garble the picture.
  const std::unique_ptr<SdlAudioSpeaker> speaker =
      settings.mute ? nullptr : SdlAudioSpeaker::open(diagnostics, settings.volume);
  posix::TerminalSignals signals(STDOUT_FILENO);
  std::string error;
  const auto terminal = CursesTerminal::open(stdin, stdout, nullptr, error);
  if (!terminal) {
    diagnostics << "zeltivor: " << error << '\n';
    return ExitStatus::Failed;
  }
  signals.armCrashRestore(terminal->restoreSequence());
  const HeldWhileOnScreen heldBack(diagnostics, held);
  TerminalPlatform platform(
      *terminal, signals,
      {colourDepthOf(*terminal), localeIsUtf8(), speaker.get(), timings, &held});
  ZeltivorRun run(platform, session.watcher, session.feed, settings.game);
  playOnWallClock(run, platform.lead(), platform);
  if (platform.stopSignal()) {
    terminal->giveBackAtOnce();
    return exitStatusForSignal(*platform.stopSignal());
  }
  if (platform.terminalLost()) {
    terminal->giveBackAtOnce();
    diagnostics << "zeltivor: the terminal went away (its input or output was closed)\n";
    return ExitStatus::Failed;
  }
  return ExitStatus::Ended;
}

}  // namespace

bool terminalAvailable() {
  return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

int playInTerminal(const Settings& settings, const Session& session, const Console& console) {
  std::ostream& diagnostics = console.diagnostics;
  if (!terminalAvailable()) {
    diagnostics << "zeltivor: playing in a terminal needs standard input and output to be one\n";
    return ExitStatus::Failed;
  }
  std::setlocale(LC_ALL, "");
  // Held until the terminal is given back, so that writing them cannot garble the picture.
  std::ostringstream held;
  std::optional<FrameTimings> timings;
  if (frameTimingsRequested()) timings.emplace(held);
  int code = ExitStatus::Failed;
  try {
    // The terminal is given back when playOnTerminal's locals go, before anything is said here.
    code = playOnTerminal(settings, session, timings ? &*timings : nullptr, held, diagnostics);
  } catch (const std::exception& failure) {
    diagnostics << "zeltivor: " << failure.what() << '\n';
  }
  diagnostics << held.str();
  return code;
}

}  // namespace zeltivor::terminal
