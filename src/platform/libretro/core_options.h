#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "game/game_options.h"
#include "platform/audio/square_wave.h"
#include "platform/libretro/libretro_api.h"

namespace zeltivor::libretro {

// What the player chose among the core's options.
struct CoreOptions {
  int volumePercent = DefaultVolumePercent;
  bool mute = false;
  bool titleFlicker = true;  // off: the title pages keep the game's palette, without flashes
  // A run keeps the game's options it began with, as its save states do: a change waits for
  // the next Restart.
  GameOptions game{};
};

// The options as the front end offers them, each with its values, the default first; the list
// ends with one of no key, as the front end reads it.
const retro_variable* optionDeclarations();

// The value the front end holds for an option's key, if any.
using OptionValue = std::function<std::optional<std::string_view>(const char* key)>;

// The options chosen; a value the core does not know leaves that option at its default.
CoreOptions chosenOptions(const OptionValue& valueOf);

}  // namespace zeltivor::libretro
