#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "game/run_watcher.h"
#include "platform/headless/headless_platform.h"

namespace zeltivor::headless {

struct HeadlessOptions {
  std::string keys;                     // the key script
  std::optional<std::string> keysFile;  // or a file of it, "-" for standard input
  bool trace = false;
  std::optional<std::string> screenshot;        // the picture at the end of the run
  std::optional<std::string> screenshotFolder;  // a picture at every key wait
  RunWatcher* watcher = nullptr;                // hears of the run too: a record keeper, a replay
  KeySource typist = nullptr;                   // types the keys instead of the key script
};

// Runs the whole game headless. Returns the exit code: 0 when the run ends (the program exited
// or the keys ran out), 2 for a bad key script or a --screenshots folder that holds pictures
// already, 1 when the keys, a picture or the trace could not be read or written.
int runHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& errors);

}  // namespace zeltivor::headless
