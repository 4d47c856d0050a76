#pragma once

#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "game/game_options.h"

namespace zeltivor {

enum class FrontEndChoice { Automatic, Window, Terminal, Text, Headless };

// Everything a run is asked to do, made once from the command line and handed whole to the
// front end that plays it. A front end reads the fields that concern it.
struct Settings {
  FrontEndChoice frontEnd = FrontEndChoice::Automatic;
  // The opponent and how checkers are drawn, in every front end.
  GameOptions game;
  // Sound, in every front end that has any.
  bool mute = false;
  std::optional<int> volume;  // 0 to 100; the speaker's default when not given
  // The window.
  bool squarePixels = false;
  bool fullscreen = false;
  // Told of the window's new state each time Alt+Enter switches it, so that it is remembered.
  std::function<void(bool fullscreen)> fullscreenToggled;
  // Headless runs.
  std::string keys;
  std::optional<std::string> keysFile;  // "-" for standard input
  bool trace = false;
  std::optional<std::string> screenshot;
  std::optional<std::string> screenshotFolder;
  // Game records, in every front end.
  std::optional<std::string> recordFile;  // every finished game is appended to it
  std::optional<std::string> replayFile;  // a recorded game is played back from it
  int replayGame = 1;                     // which game of the replay file, from 1
  // Every text the game shows, spoken.
  bool speak = false;
};

// Where a front end writes: standard output (the trace, text mode's lines) and the one-line
// messages for the user.
struct Console {
  std::ostream& out;
  std::ostream& diagnostics;
};

// The message for standard output that refused what was written (a full disk, a closed
// descriptor), from the errno of the failed write.
inline std::string standardOutputFailure(int error) {
  return std::string("cannot write to standard output: ") +
         (error != 0 ? std::strerror(error) : "the output refused it");
}

// How every front end's run ends, as the program's exit status; a signal that ends it gives
// exitStatusForSignal.
namespace ExitStatus {
inline constexpr int Ended = 0;       // the game ended, or its keys ran out
inline constexpr int Failed = 1;      // something could not be done: said in one line
inline constexpr int UsageError = 2;  // a mistake on the command line or in the keys
// A game was played but could not be written to the record file; the message said why.
inline constexpr int NotRecorded = 3;
}  // namespace ExitStatus

}  // namespace zeltivor
