#include "platform/libretro/core_options.h"

#include <array>
#include <charconv>

namespace zeltivor::libretro {

namespace {

constexpr const char* VolumeKey = "zeltivor_volume";
constexpr const char* MuteKey = "zeltivor_mute";
constexpr const char* FlickerKey = "zeltivor_title_flicker";
constexpr const char* OpponentKey = "zeltivor_opponent";
constexpr const char* MarkedCheckersKey = "zeltivor_marked_checkers";

constexpr std::array<retro_variable, 6> Declarations{{
    {VolumeKey, "Volume; 40|50|60|70|80|90|100|0|10|20|30"},
    {MuteKey, "Mute; off|on"},
    {FlickerKey, "Title page flicker; on|off"},
    {OpponentKey, "Opponent (from the next Restart); classic|strong"},
    {MarkedCheckersKey, "Mark the computer's checkers (from the next Restart); off|on"},
    {nullptr, nullptr},
}};

std::optional<int> volumeIn(std::string_view value) {
  int percent = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, percent);
  if (error != std::errc{} || stop != end || percent < 0 || percent > 100) return std::nullopt;
  return percent;
}

}  // namespace

const retro_variable* optionDeclarations() {
  return Declarations.data();
}

CoreOptions chosenOptions(const OptionValue& valueOf) {
  CoreOptions chosen;
  if (const auto volume = valueOf(VolumeKey)) {
    chosen.volumePercent = volumeIn(*volume).value_or(DefaultVolumePercent);
  }
  chosen.mute = valueOf(MuteKey) == "on";
  chosen.titleFlicker = valueOf(FlickerKey) != "off";
  if (const auto opponent = valueOf(OpponentKey)) {
    chosen.game.opponent = opponentNamed(*opponent).value_or(Opponent::Classic);
  }
  chosen.game.markedCheckers = valueOf(MarkedCheckersKey) == "on";
  return chosen;
}

}  // namespace zeltivor::libretro
