#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace zeltivor {

enum class FrontEndChoice { Automatic, Window, Terminal, Text, Headless };

struct CommandLine {
  FrontEndChoice frontEnd = FrontEndChoice::Automatic;
  bool help = false;
  bool version = false;
  // Headless runs.
  std::string keys;
  std::optional<std::string> keysFile;  // "-" for standard input
  bool trace = false;
  std::optional<std::string> screenshot;
  std::optional<std::string> screenshotFolder;
  // Window and terminal.
  bool squarePixels = false;
  bool fullscreen = false;
  bool mute = false;
  std::optional<int> volume;  // 0 to 100; the front end's default when not given
  bool speak = false;         // every text the game shows, spoken
  // Game records, in every front end.
  std::optional<std::string> recordFile;  // every finished game is appended to it
  std::optional<std::string> replayFile;  // a recorded game is played back from it
  int replayGame = 1;                     // which game of the replay file, from 1
};

struct CommandLineError {
  std::string message;
};

// The program's arguments, without the program name.
std::variant<CommandLine, CommandLineError> parseCommandLine(
    std::span<const std::string_view> arguments);

extern const std::string_view UsageText;

}  // namespace zeltivor
