#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "settings.h"

namespace zeltivor {

// The settings of the run, and the requests that need no run.
struct CommandLine : Settings {
  bool help = false;
  bool version = false;
  bool statistics = false;
};

struct CommandLineError {
  std::string message;
};

// The program's arguments, without the program name, over the settings a run has when no
// option says otherwise (the player's kept settings).
std::variant<CommandLine, CommandLineError> parseCommandLine(
    std::span<const std::string_view> arguments, const Settings& defaults = {});

extern const std::string_view UsageText;

}  // namespace zeltivor
