#include <iostream>
#include <string_view>
#include <variant>
#include <vector>

#include "command_line.h"
#include "platform/headless/headless_run.h"
#include "platform/sdl/window_front_end.h"
#include "platform/terminal/terminal_front_end.h"

namespace {

constexpr int UsageError = 2;

zeltivor::sdl::WindowOptions windowOptions(const zeltivor::CommandLine& line, bool forced) {
  return {line.squarePixels, line.fullscreen, line.mute, forced, line.volume};
}

int play(const zeltivor::CommandLine& line) {
  using zeltivor::FrontEndChoice;
  switch (line.frontEnd) {
    case FrontEndChoice::Headless:
      return zeltivor::headless::runHeadless(
          {line.keys, line.keysFile, line.trace, line.screenshot, line.screenshotFolder}, std::cout,
          std::cerr);
    case FrontEndChoice::Terminal:
      return zeltivor::terminal::runTerminalFrontEnd({line.mute, line.volume}, std::cerr);
    case FrontEndChoice::Window:
      return std::get<int>(zeltivor::sdl::playInWindow(windowOptions(line, true), std::cerr));
    case FrontEndChoice::Automatic: {
      const auto played = zeltivor::sdl::playInWindow(windowOptions(line, false), std::cerr);
      if (const int* exitCode = std::get_if<int>(&played)) return *exitCode;
      // With no display to open a window on, a terminal on both ends is the place to play.
      if (zeltivor::terminal::terminalAvailable())
        return zeltivor::terminal::runTerminalFrontEnd({line.mute, line.volume}, std::cerr);
      std::cerr << "zeltivor: no display (" << std::get<zeltivor::sdl::NoDisplay>(played).reason
                << ") and no terminal to play in; try --headless (see --help)\n";
      return 1;
    }
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const auto parsed = zeltivor::parseCommandLine(arguments);
  if (const auto* error = std::get_if<zeltivor::CommandLineError>(&parsed)) {
    std::cerr << "zeltivor: " << error->message << '\n';
    return UsageError;
  }
  const auto& line = std::get<zeltivor::CommandLine>(parsed);
  if (line.help) {
    std::cout << zeltivor::UsageText;
    return 0;
  }
  if (line.version) {
    std::cout << "zeltivor " << ZELTIVOR_VERSION << '\n';
    return 0;
  }
  return play(line);
}
