/*
 * Turns the program's arguments into a CommandLine laid over the caller's settings, or into the
 * first mistake met. The work has two stages. A loop looks each option up in one of two tables,
 * whose entries write straight into the result, and collects the option names in a set. Once the
 * words are read, checks across options use that set and the chosen front end, so `--trace
 * --headless` and `--headless --trace` mean the same. Mistakes travel as return values: an empty
 * optional means that a step went well.
 */
#include "command_line.h"

#include <functional>
#include <limits>
#include <map>
#include <set>

#include "shown_argument.h"
#include "whole_number.h"

namespace zeltivor {

// The header declares this extern, which gives the constant external linkage. The text is kept by
// hand beside the parser: the volume range, the opponent names and the default game number are
// written in both, so a change to one needs the other.
const std::string_view UsageText =
    "Usage: zeltivor [OPTION]...\n"
    "Four in a row against the computer. With no option the game opens a window, or\n"
    "plays in the terminal when there is no display.\n"
    "\n"
    "  --window           play in a window (fails when there is no display)\n"
    "  --terminal         play in this terminal (at least 80 x 25)\n"
    "  --text             play in plain lines of text, for screen readers and braille\n"
    "                     displays; keys from a terminal or a pipe\n"
    "  --square-pixels    window: square pixels instead of the monitor's 4:3\n"
    "  --fullscreen       window: start in desktop fullscreen (Alt+Enter toggles)\n"
    "  --mute             window, terminal or text: no sound\n"
    "  --volume N         window, terminal or text: loudness, 0 to 100 (default 40);\n"
    "                     sound on for this run even if the settings say mute\n"
    "  --opponent NAME    who plays the computer: classic (the game's own, the\n"
    "                     default) or strong (searches ahead)\n"
    "  --marked-checkers  draw a mark on the computer's checkers, so that they are\n"
    "                     told from yours by more than their colour\n"
    "  --speak            say every text the game shows, and your own moves, through\n"
    "                     the speech service (speech-dispatcher); F1 at your turn\n"
    "                     says the board\n"
    "  --headless         play without display or sound, on virtual time, from --keys\n"
    "                     or --keys-file\n"
    "  --keys KEYS        headless: the keys typed ahead; each character is a key,\n"
    "                     {NAME} a special key: {ENTER} {ESC} {BACKSPACE} {TAB}\n"
    "                     {F1}..{F10} {UP} {DOWN} {LEFT} {RIGHT} {HOME} {END} {PGUP}\n"
    "                     {PGDN} {INS} {DEL}; {{ is '{'\n"
    "  --keys-file FILE   headless: the keys from FILE ('-': standard input), in the\n"
    "                     same notation; line breaks in it are not keys. Read as the\n"
    "                     game takes them; a mistake in standard input, a pipe or a\n"
    "                     FIFO ends the run where it is found (exit 2, its position)\n"
    "  --trace            headless: write what happens, one event a line, to standard\n"
    "                     output\n"
    "  --screenshot FILE  headless: save the picture at the end of the run as PNG\n"
    "  --screenshots DIR  headless: save the picture at every key wait as\n"
    "                     DIR/0001.png, DIR/0002.png, ...; a DIR that already holds\n"
    "                     such pictures, or that another run saves into, is refused,\n"
    "                     so that runs never mix\n"
    "  --record FILE      append every finished game to FILE as a game record\n"
    "  --replay FILE      play a recorded game back from FILE (see game-records.md);\n"
    "                     a key pauses, then steps; Enter goes on\n"
    "  --game N           replay: the Nth game of the file (default 1)\n"
    "  --stats            show your wins, losses and ties against each opponent, and\n"
    "                     exit; given alone\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Exit status: 0 when the game ends, 1 when it fails (no display or terminal, a\n"
    "picture, the trace or standard output not written, a replay that differs from\n"
    "its record), 2 for a mistake on the command line or in the keys, 3 when a game\n"
    "was played but could not be written to the --record file, 128 + N when signal N\n"
    "ends it (130 for Ctrl+C).\n"
    "In the window and the terminal F12 saves the picture in the pictures folder.\n"
    "Ctrl+Q quits the window (as closing it does), the terminal and text mode, with\n"
    "exit status 0; there Ctrl+S and Ctrl+Q are the game's keys, not the terminal's\n"
    "flow control. A headless run ends when its keys do.\n"
    "\n"
    "Files: the settings in $XDG_CONFIG_HOME/zeltivor/settings.ini (~/.config/...):\n"
    "volume, mute, square-pixels, fullscreen, opponent, marked-checkers, one\n"
    "'key = value' a line; an option wins for its run, Alt+Enter is remembered. The\n"
    "statistics of the window, terminal and text mode in\n"
    "$XDG_DATA_HOME/zeltivor/statistics.ini (~/.local/share/...). Headless runs\n"
    "read and write neither; replays are not counted.\n";

namespace {

// Expects the bare name as the parsing loop stores it: `--keys=abc` arrives here as `--keys`.
bool isHeadlessOnly(std::string_view option) {
  return option == "--keys" || option == "--keys-file" || option == "--trace" ||
         option == "--screenshot" || option == "--screenshots";
}

// As above, the name comes without an attached value. A new option for the window alone belongs
// here as well as in the parser's table.
bool isWindowOnly(std::string_view option) {
  return option == "--square-pixels" || option == "--fullscreen";
}

// The options given that do not go with the front end chosen, if any.
std::optional<CommandLineError> misplacedOption(const CommandLine& line,
                                                const std::set<std::string_view>& given) {
  // Takes a plain function pointer, so that either predicate above fits. With no options given it
  // answers false and the checks below let the line through.
  const auto any = [&given](bool (*belongs)(std::string_view)) {
    for (const std::string_view option : given) {
      if (belongs(option)) return true;
    }
    return false;
  };
  // These options do not choose headless by themselves: `--trace` alone leaves the front end at
  // Automatic and is refused.
  if (any(isHeadlessOnly) && line.frontEnd != FrontEndChoice::Headless) {
    return CommandLineError{
        "--keys, --keys-file, --trace, --screenshot and --screenshots go with --headless"};
  }
  // Automatic passes because it may still turn out to be a window: `--fullscreen` alone is
  // accepted, `--fullscreen --text` is not.
  if (any(isWindowOnly) && line.frontEnd != FrontEndChoice::Window &&
      line.frontEnd != FrontEndChoice::Automatic) {
    return CommandLineError{"--square-pixels and --fullscreen go with the window only"};
  }
  // Looks at the options given and not at the values in the line, since a mute or a volume that
  // came with the defaults must not make a headless run fail.
  if ((given.contains("--mute") || given.contains("--volume")) &&
      line.frontEnd == FrontEndChoice::Headless) {
    return CommandLineError{
        "--mute and --volume go with the window or the terminal; --headless is silent"};
  }
  // Comes after the headless check, so without --headless the player reads that message first,
  // even when both are given.
  if (given.contains("--keys") && given.contains("--keys-file")) {
    return CommandLineError{"give the keys with --keys or with --keys-file, not both"};
  }
  return std::nullopt;
}

// A record file may be of any length: a game number is bounded only by the number type.
constexpr int MostGamesOfAFile = std::numeric_limits<int>::max();

// --game picks a game of the replay file; a replay types its own keys.
std::optional<CommandLineError> checkReplayChoice(CommandLine& line,
                                                  const std::optional<std::string>& game,
                                                  bool keysGiven) {
  // Tested before the number is read: `--game abc` without a replay is reported as misplaced, not
  // as a bad number.
  if (game && !line.replayFile) return CommandLineError{"--game goes with --replay"};
  // The keys options have already passed the headless check, so this concerns lines such as
  // `--headless --replay FILE --keys 123`.
  if (keysGiven && line.replayFile) {
    return CommandLineError{"--replay types its own keys: no --keys or --keys-file"};
  }
  // Without --game the line keeps the replayGame it was built with.
  if (!game) return std::nullopt;
  // An empty result covers text that is no number as well as a number out of range; `--game 0`
  // falls below the lower bound of 1.
  const auto number = parseWholeNumber(*game, 1, MostGamesOfAFile);
  if (!number) return CommandLineError{"--game needs a game number from 1"};
  line.replayGame = *number;
  return std::nullopt;
}

}  // namespace

// Stops at the first mistake and drops the half-filled line. The names collected on the way are
// views into the arguments, whose text must therefore stay alive during the call.
std::variant<CommandLine, CommandLineError> parseCommandLine(
    std::span<const std::string_view> arguments, const Settings& defaults) {
  CommandLine line;
  // Assigning through the base class replaces just the Settings part; help, version and statistics
  // keep their false.
  static_cast<Settings&>(line) = defaults;
  // Held as text until the loop is over, because --replay may stand after --game and both are
  // needed to judge it.
  std::optional<std::string> gameGiven;
  // Automatic stands for "nothing chosen yet", so the defaults must carry it for an option to be
  // able to choose. With `--window --text` the second call finds Window in place and refuses.
  const auto chooseFrontEnd = [&line](FrontEndChoice choice) -> std::optional<CommandLineError> {
    if (line.frontEnd != FrontEndChoice::Automatic && line.frontEnd != choice) {
      return CommandLineError{"choose one of --window, --terminal, --text and --headless"};
    }
    line.frontEnd = choice;
    return std::nullopt;
  };
  // Options that take no value. Each short entry uses the comma operator to assign first and then
  // yield the empty optional. The entries capture locals by reference, so the table must not
  // outlive this call.
  const std::map<std::string_view, std::function<std::optional<CommandLineError>()>> flags{
      {"--help", [&] { return line.help = true, std::nullopt; }},
      {"--version", [&] { return line.version = true, std::nullopt; }},
      {"--stats", [&] { return line.statistics = true, std::nullopt; }},
      {"--trace", [&] { return line.trace = true, std::nullopt; }},
      {"--square-pixels", [&] { return line.squarePixels = true, std::nullopt; }},
      {"--fullscreen", [&] { return line.fullscreen = true, std::nullopt; }},
      {"--mute", [&] { return line.mute = true, std::nullopt; }},
      {"--speak", [&] { return line.speak = true, std::nullopt; }},
      {"--marked-checkers", [&] { return line.game.markedCheckers = true, std::nullopt; }},
      {"--window", [&] { return chooseFrontEnd(FrontEndChoice::Window); }},
      {"--terminal", [&] { return chooseFrontEnd(FrontEndChoice::Terminal); }},
      {"--text", [&] { return chooseFrontEnd(FrontEndChoice::Text); }},
      {"--headless", [&] { return chooseFrontEnd(FrontEndChoice::Headless); }},
  };
  using ValueTaker = std::function<std::optional<CommandLineError>(std::string_view)>;
  // Options that need a value, handed over as a view. Apart from --volume and --opponent, the
  // entries store the value unchecked here; an unusable file name does not show up at this point.
  const std::map<std::string_view, ValueTaker> withValue{
      {"--keys", [&](std::string_view value) { return line.keys = value, std::nullopt; }},
      {"--keys-file",
       [&](std::string_view value) { return line.keysFile = std::string(value), std::nullopt; }},
      {"--screenshot",
       [&](std::string_view value) { return line.screenshot = std::string(value), std::nullopt; }},
      {"--screenshots",
       [&](std::string_view value) {
         return line.screenshotFolder = std::string(value), std::nullopt;
       }},
      {"--volume",
       [&](std::string_view value) -> std::optional<CommandLineError> {
         // The result is stored before it is tested. That does no harm, as a refused value ends
         // the parsing and the line is never returned.
         line.volume = parseWholeNumber(value, 0, 100);
         if (!line.volume) return CommandLineError{"--volume takes a whole number from 0 to 100"};
         return std::nullopt;
       }},
      {"--opponent",
       [&](std::string_view value) -> std::optional<CommandLineError> {
         const auto opponent = opponentNamed(value);
         if (!opponent) return CommandLineError{"--opponent is classic or strong"};
         line.game.opponent = *opponent;
         return std::nullopt;
       }},
      {"--record",
       [&](std::string_view value) { return line.recordFile = std::string(value), std::nullopt; }},
      {"--replay",
       [&](std::string_view value) { return line.replayFile = std::string(value), std::nullopt; }},
      {"--game",
       [&](std::string_view value) { return gameGiven = std::string(value), std::nullopt; }},
  };
  // Cuts the word at its first '='; when there is none, find gives npos and substr keeps the whole
  // word. It serves both to recognise an option and to notice that the word after an option is no
  // value.
  const auto isOption = [&](std::string_view word) {
    const std::string_view name = word.substr(0, word.find('='));
    return flags.contains(name) || withValue.contains(name);
  };

  // Names without their values, for the duplicate test and for the checks after the loop.
  std::set<std::string_view> given;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view option = arguments[i];
    std::optional<std::string_view> attached;
    // The first '=' splits the word and later ones belong to the value: `--record=a=b` gives
    // `--record` and `a=b`. An attached value may be empty, which still counts as given.
    if (const std::size_t equals = option.find('='); equals != std::string_view::npos) {
      attached = option.substr(equals + 1);
      option = option.substr(0, equals);
    }
    // A flag with something attached, such as `--mute=1`, is treated as unknown. The message shows
    // the whole word, so the attached part can be seen in it.
    const bool known = isOption(option) && !(attached && flags.contains(option));
    if (!known) {
      return CommandLineError{"unknown option '" + shownArgument(arguments[i]) + "' (try --help)"};
    }
    // insert reports false for a name already in the set. Since names are stored without values,
    // `--volume 10 --volume=20` is caught too.
    if (!given.insert(option).second) {
      return CommandLineError{std::string(option) + " is given more than once"};
    }
    // A flag is finished here; the steps below may then assume an option that takes a value.
    if (const auto flag = flags.find(option); flag != flags.end()) {
      if (auto error = flag->second()) return *error;
      continue;
    }
    // A following word that is itself an option counts as a missing value: `--record --mute` is
    // refused, while `--record=--mute` takes the text as a file name.
    if (!attached && (i + 1 >= arguments.size() || isOption(arguments[i + 1]))) {
      return CommandLineError{std::string(option) + " needs a value"};
    }
    // A separate value is consumed by advancing i, and the loop's own increment then lands on the
    // next option. at() finds its entry, because the word is known and is not a flag.
    if (auto error = withValue.at(option)(attached ? *attached : arguments[++i])) return *error;
  }
  // Returns before the cross checks, so `--help --trace` still shows the help. Mistakes met in the
  // loop come first, though: `--help --bogus` is an error.
  if (line.help || line.version) return line;
  // The set holds --stats itself, so a size of 1 means that it stands alone.
  if (line.statistics && given.size() > 1) return CommandLineError{"--stats goes alone"};
  // Has to wait for the end of the loop, as the front end may be chosen by the last word.
  if (auto error = misplacedOption(line, given)) return *error;
  // Asking for a loudness is asking for sound, whatever the kept settings say.
  if (given.contains("--volume") && !given.contains("--mute")) line.mute = false;
  // Besides checking, this call writes the game number into the line, which it takes by reference.
  if (auto error = checkReplayChoice(line, gameGiven,
                                     given.contains("--keys") || given.contains("--keys-file")))
    return *error;
  return line;
}

}  // namespace zeltivor
