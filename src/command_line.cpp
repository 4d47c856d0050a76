#include "command_line.h"

#include <charconv>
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
    "  --square-pixels    window: show the picture unstretched instead of at the monitor's 4:3\n"
    "  --fullscreen       window: start in desktop fullscreen (Alt+Enter toggles)\n"
    "  --mute             no sound\n"
    "  --volume N         window and terminal: loudness from 0 to 100 (default 40)\n"
    "  --headless         play without display or sound, on virtual time, from --keys\n"
    "  --keys KEYS        headless: the keys typed ahead; each character is a key, {NAME} a\n"
    "                     special key: {ENTER} {ESC} {BACKSPACE} {TAB} {F1}..{F10} {UP} {DOWN}\n"
    "                     {LEFT} {RIGHT} {HOME} {END} {PGUP} {PGDN} {INS} {DEL}; {{ is '{'\n"
    "  --trace            headless: write what happens, one event a line, to standard output\n"
    "  --screenshot FILE  headless: save the picture at the end of the run as PNG\n"
    "  --screenshots DIR  headless: save the picture at every key wait as DIR/0001.png, ...\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n";

namespace {

bool isHeadlessOnly(std::string_view option) {
  return option == "--keys" || option == "--trace" || option == "--screenshot" ||
         option == "--screenshots";
}

std::optional<int> parseVolume(std::string_view text) {
  int volume = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), volume);
  if (error != std::errc{} || end != text.data() + text.size() || volume < 0 || volume > 100) {
    return std::nullopt;
  }
  return volume;
}

}  // namespace

std::variant<CommandLine, CommandLineError> parseCommandLine(
    std::span<const std::string_view> arguments) {
  CommandLine line;
  bool headlessOnlyGiven = false;
  const auto chooseFrontEnd = [&line](FrontEndChoice choice) -> std::optional<CommandLineError> {
    if (line.frontEnd != FrontEndChoice::Automatic && line.frontEnd != choice) {
      return CommandLineError{"choose one of --window, --terminal and --headless"};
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
      {"--window", [&] { return chooseFrontEnd(FrontEndChoice::Window); }},
      {"--terminal", [&] { return chooseFrontEnd(FrontEndChoice::Terminal); }},
      {"--headless", [&] { return chooseFrontEnd(FrontEndChoice::Headless); }},
  };
  using ValueTaker = std::function<std::optional<CommandLineError>(std::string_view)>;
  const std::map<std::string_view, ValueTaker> withValue{
      {"--keys", [&](std::string_view value) { return line.keys = value, std::nullopt; }},
      {"--screenshot",
       [&](std::string_view value) { return line.screenshot = std::string(value), std::nullopt; }},
      {"--screenshots",
       [&](std::string_view value) {
         return line.screenshotFolder = std::string(value), std::nullopt;
       }},
      {"--volume",
       [&](std::string_view value) -> std::optional<CommandLineError> {
         line.volume = parseVolume(value);
         if (!line.volume) return CommandLineError{"--volume takes a whole number from 0 to 100"};
         return std::nullopt;
       }},
  };

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view option = arguments[i];
    std::optional<std::string_view> attached;
    if (const std::size_t equals = option.find('='); equals != std::string_view::npos) {
      attached = option.substr(equals + 1);
      option = option.substr(0, equals);
    }
    headlessOnlyGiven = headlessOnlyGiven || isHeadlessOnly(option);
    if (const auto flag = flags.find(option); flag != flags.end() && !attached) {
      if (auto error = flag->second()) return *error;
    } else if (const auto valued = withValue.find(option); valued != withValue.end()) {
      if (!attached && i + 1 >= arguments.size()) {
        return CommandLineError{std::string(option) + " needs a value"};
      }
      if (auto error = valued->second(attached ? *attached : arguments[++i])) return *error;
    } else {
      return CommandLineError{"unknown option '" + std::string(arguments[i]) + "' (try --help)"};
    }
  }
  if (headlessOnlyGiven && line.frontEnd != FrontEndChoice::Headless && !line.help) {
    return CommandLineError{"--keys, --trace, --screenshot and --screenshots go with --headless"};
  }
  return line;
}

}  // namespace zeltivor
