#include "platform/terminal/terminal_front_end.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/game_flow.h"
#include "platform/sdl/sdl_speaker.h"
#include "platform/terminal/curses_terminal.h"
#include "platform/terminal/frame_timings.h"
#include "platform/terminal/terminal_platform.h"
#include "platform/terminal/terminal_signals.h"

namespace zeltivor {

namespace {

constexpr int SignalExitBase = 128;

ColourDepth colourDepthOf(const CursesTerminal& terminal) {
  const char* colorTerm = std::getenv("COLORTERM");
  return chooseColourDepth(colorTerm != nullptr ? colorTerm : "", terminal.colourCount());
}

// The block characters are UTF-8; a terminal in another encoding gets one colour a cell.
bool localeIsUtf8() {
  return std::string_view(nl_langinfo(CODESET)) == "UTF-8";
}

int playInTerminal(const TerminalOptions& options, FrameTimings* timings,
                   std::ostream& diagnostics) {
  // Before curses takes the terminal, so that the speaker's message cannot garble the picture.
  const std::unique_ptr<SdlSpeaker> speaker =
      options.mute ? nullptr : SdlSpeaker::open(diagnostics);
  TerminalSignals signals(STDOUT_FILENO);
  std::string error;
  const auto terminal = CursesTerminal::open(stdin, stdout, nullptr, error);
  if (!terminal) {
    diagnostics << "zeltivor: " << error << '\n';
    return 1;
  }
  signals.armCrashRestore(terminal->restoreSequence());
  TerminalPlatform platform(*terminal, signals,
                            {colourDepthOf(*terminal), localeIsUtf8(), speaker.get(), timings});
  try {
    playZeltivor(platform);
  } catch (const ProgramStopped&) {
    if (platform.stopSignal()) return SignalExitBase + *platform.stopSignal();
    if (platform.terminalLost()) return 1;
  }
  return 0;
}

}  // namespace

bool terminalAvailable() {
  return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

int runTerminalFrontEnd(const TerminalOptions& options, std::ostream& diagnostics) {
  if (!terminalAvailable()) {
    diagnostics << "zeltivor: playing in a terminal needs standard input and output to be one\n";
    return 1;
  }
  std::setlocale(LC_ALL, "");
  std::optional<FrameTimings> timings;
  if (std::getenv("ZELTIVOR_REPORT_TIMINGS") != nullptr) timings.emplace();
  int code = 1;
  try {
    // The terminal is given back when playInTerminal's locals go, before anything is said here.
    code = playInTerminal(options, timings ? &*timings : nullptr, diagnostics);
  } catch (const std::exception& failure) {
    diagnostics << "zeltivor: " << failure.what() << '\n';
  }
  if (timings) diagnostics << timings->report();
  return code;
}

}  // namespace zeltivor
