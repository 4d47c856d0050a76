#include "command_line.h"

#include <functional>
#include <map>

namespace zeltivor {

const std::string_view UsageText =
    "Usage: zeltivor [OPTION]...\n"
    "Four in a row against the computer. With no option the game opens a window, or plays in\n"
    "the terminal when there is no display.\n"
    "\n"
    "  --window           play in a window (fails when there is no display)\n"
    "  --terminal         play in this terminal (at least 80 x 25)\n"
    "  --text             play in plain lines of text, for screen readers and braille displays;\n"
    "                     keys from a terminal or a pipe\n"
    "  --square-pixels    window: show the picture unstretched instead of at the monitor's 4:3\n"
    "  --fullscreen       window: start in desktop fullscreen (Alt+Enter toggles)\n"
    "  --mute             no sound\n"
    "  --speak            say every text the game shows, and your own moves, through the\n"
    "                     speech service (speech-dispatcher); F1 at your turn says the board\n"
    "  --headless         play without display or sound, on virtual time, from --keys\n"
    "  --keys KEYS        headless: the keys typed ahead; each character is a key, {NAME} a\n"
    "                     special key: {ENTER} {ESC} {BACKSPACE} {TAB} {F1}..{F10} {UP} {DOWN}\n"
    "                     {LEFT} {RIGHT} {HOME} {END} {PGUP} {PGDN} {INS} {DEL}; {{ is '{'\n"
    "  --trace            headless: write what happens, one event a line, to standard output\n"
    "  --screenshot FILE  headless: save the picture at the end of the run as PNG\n"
    "  --screenshots DIR  headless: save the picture at every key wait as DIR/0001.png, ...\n"
    "  --record FILE      append every finished game to FILE as a game record\n"
    "  --replay FILE      play a recorded game back from FILE (see docs/game-records.md); a key\n"
    "                     pauses, then steps; Enter goes on\n"
    "  --game N           replay: the Nth game of the file (default 1)\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n";

namespace {

bool isHeadlessOnly(std::string_view option) {
  return option == "--keys" || option == "--trace" || option == "--screenshot" ||
         option == "--screenshots";
}

// --game picks a game of the replay file; a replay types its own keys.
std::optional<CommandLineError> checkReplayChoice(CommandLine& line,
                                                  const std::optional<std::string>& game,
                                                  bool keysGiven) {
  if (game && !line.replayFile) return CommandLineError{"--game goes with --replay"};
  if (keysGiven && line.replayFile)
    return CommandLineError{"--replay types its own keys: no --keys"};
  if (!game) return std::nullopt;
  const bool digitsOnly = !game->empty() && game->size() <= 6 &&
                          game->find_first_not_of("0123456789") == std::string::npos;
  line.replayGame = digitsOnly ? std::stoi(*game) : 0;
  if (line.replayGame < 1) return CommandLineError{"--game needs a game number from 1"};
  return std::nullopt;
}

}  // namespace

std::variant<CommandLine, CommandLineError> parseCommandLine(
    std::span<const std::string_view> arguments) {
  CommandLine line;
  bool headlessOnlyGiven = false;
  std::optional<std::string> gameGiven;
  bool keysGiven = false;
  const auto chooseFrontEnd = [&line](FrontEndChoice choice) -> std::optional<CommandLineError> {
    if (line.frontEnd != FrontEndChoice::Automatic && line.frontEnd != choice) {
      return CommandLineError{"choose one of --window, --terminal, --text and --headless"};
    }
    line.frontEnd = choice;
    return std::nullopt;
  };
  const std::map<std::string_view, std::function<std::optional<CommandLineError>()>> flags{
      {"--help", [&] { return line.help = true, std::nullopt; }},
      {"--version", [&] { return line.version = true, std::nullopt; }},
      {"--trace", [&] { return line.trace = true, std::nullopt; }},
      {"--square-pixels", [&] { return line.squarePixels = true, std::nullopt; }},
      {"--fullscreen", [&] { return line.fullscreen = true, std::nullopt; }},
      {"--mute", [&] { return line.mute = true, std::nullopt; }},
      {"--speak", [&] { return line.speak = true, std::nullopt; }},
      {"--window", [&] { return chooseFrontEnd(FrontEndChoice::Window); }},
      {"--terminal", [&] { return chooseFrontEnd(FrontEndChoice::Terminal); }},
      {"--text", [&] { return chooseFrontEnd(FrontEndChoice::Text); }},
      {"--headless", [&] { return chooseFrontEnd(FrontEndChoice::Headless); }},
  };
  const std::map<std::string_view, std::function<void(std::string_view)>> withValue{
      {"--keys", [&](std::string_view value) { line.keys = value; }},
      {"--screenshot", [&](std::string_view value) { line.screenshot = std::string(value); }},
      {"--screenshots",
       [&](std::string_view value) { line.screenshotFolder = std::string(value); }},
      {"--record", [&](std::string_view value) { line.recordFile = std::string(value); }},
      {"--replay", [&](std::string_view value) { line.replayFile = std::string(value); }},
      {"--game", [&](std::string_view value) { gameGiven = std::string(value); }},
  };

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view option = arguments[i];
    std::optional<std::string_view> attached;
    if (const std::size_t equals = option.find('='); equals != std::string_view::npos) {
      attached = option.substr(equals + 1);
      option = option.substr(0, equals);
    }
    headlessOnlyGiven = headlessOnlyGiven || isHeadlessOnly(option);
    keysGiven = keysGiven || option == "--keys";
    if (const auto flag = flags.find(option); flag != flags.end() && !attached) {
      if (auto error = flag->second()) return *error;
    } else if (const auto valued = withValue.find(option); valued != withValue.end()) {
      if (!attached && i + 1 >= arguments.size()) {
        return CommandLineError{std::string(option) + " needs a value"};
      }
      valued->second(attached ? *attached : arguments[++i]);
    } else {
      return CommandLineError{"unknown option '" + std::string(arguments[i]) + "' (try --help)"};
    }
  }
  if (headlessOnlyGiven && line.frontEnd != FrontEndChoice::Headless && !line.help) {
    return CommandLineError{"--keys, --trace, --screenshot and --screenshots go with --headless"};
  }
  if (auto error = checkReplayChoice(line, gameGiven, keysGiven)) return *error;
  return line;
}

}  // namespace zeltivor
