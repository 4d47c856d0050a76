#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "game/game_options.h"
#include "services/keys.h"

namespace zeltivor::libretro {

// What the keyboard, the pad and the pointer held at the end of the last frame, and the column
// the pad has marked: a press is told from a hold by them, so they are part of a saved run.
struct ControlsState {
  std::uint16_t heldButtons = 0;  // bit n: RetroPad button id n
  bool pointerHeld = false;
  int markedColumn = 4;
  bool markShown = false;      // the pad marked the column, and no key was typed since
  std::uint64_t heldKeys = 0;  // bit n: the n-th key the core polls on the keyboard
  friend bool operator==(const ControlsState&, const ControlsState&) = default;
};

// A key and the frame it was typed at, counted from the run's start.
struct FrameKey {
  std::uint32_t frame = 0;
  Key key;
  friend bool operator==(const FrameKey&, const FrameKey&) = default;
};

// A whole run as a save state holds it: the game is deterministic on its timeline, so the keys
// and their frames, replayed, give back every picture and sample.
struct CoreState {
  GameOptions game;          // what the run was begun with: they change what its keys do
  std::uint64_t frames = 0;  // frames run since the start
  ControlsState controls;
  std::vector<FrameKey> keys;  // in the order typed
  friend bool operator==(const CoreState&, const CoreState&) = default;
};

// The bounds of a state, which front ends need to be of one size for the whole session: keys
// enough for hundreds of games, and a day of play. A restore replays the run from its start, at
// about a microsecond a frame: an hour of play restores in a fifth of a second.
inline constexpr std::size_t MostKeysSaved = 16'384;
inline constexpr std::uint64_t MostFramesSaved = 60ull * 60 * 60 * 24;

// The size of every state, written or read.
std::size_t stateSize();

// Writes the state into exactly stateSize() bytes; the state must be within the bounds.
void writeState(const CoreState& state, std::span<std::uint8_t> out);

// Reads a state back, or says in one line why the bytes are no state of this core.
std::variant<CoreState, std::string> readState(std::span<const std::uint8_t> bytes);

}  // namespace zeltivor::libretro
