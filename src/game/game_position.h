#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "board/board.h"
#include "game/game_options.h"
#include "services/timeline.h"

namespace zeltivor {

// The four places where the game waits for a key.
enum class KeyWait : std::uint8_t { TitlePage, FirstMover, Column, PlayAgain };

// What the status line announces while the game asks to be played again.
enum class GameOutcome : std::uint8_t { HumanWins, ComputerWins, Tie };

// The game at a key wait, as a plain value: between two key waits the game is determined by
// what it holds then, so a run can start from this and go on exactly as the run it came from.
// The picture is not held: it follows from the rest and is drawn again.
struct GamePosition {
  KeyWait wait = KeyWait::TitlePage;
  int titlePage = 0;  // 0 to 3, the page shown at a title page's wait
  // The wait has begun (the picture was shown, the wait reported): the game goes on at its next
  // poll for a key, and a title page goes on flickering.
  bool waitBegun = false;
  GameOutcome outcome = GameOutcome::HumanWins;  // at the replay question only
  Board board;
  std::uint32_t randomState = 0;
  GameOptions options;
  int palette = 0;
  Cycles now = 0;
  // The speaker's last tone, which may still sound; a silenced speaker's is empty at its stop.
  Tone lastTone;

  friend bool operator==(const GamePosition&, const GamePosition&) = default;
};

inline constexpr std::size_t PositionByteCount = 48;
using PositionBytes = std::array<std::uint8_t, PositionByteCount>;

PositionBytes encodePosition(const GamePosition& position);

// Reads a position back, every field checked against what the game can hold at that wait; or
// says in one line why the bytes are none.
std::variant<GamePosition, std::string> decodePosition(std::span<const std::uint8_t> bytes);

}  // namespace zeltivor
