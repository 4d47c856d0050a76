#pragma once

#include <optional>
#include <string_view>

namespace zeltivor {

// Who plays the computer's side: the game's own weights, or a searching player.
enum class Opponent { Classic, Strong };

// The name of an opponent as options, settings and records write it.
constexpr std::string_view opponentName(Opponent opponent) {
  return opponent == Opponent::Strong ? "strong" : "classic";
}

constexpr std::optional<Opponent> opponentNamed(std::string_view name) {
  if (name == "classic") return Opponent::Classic;
  if (name == "strong") return Opponent::Strong;
  return std::nullopt;
}

// The choices a player may make about the game itself; the defaults are the original game.
// None changes what the game does with a key it sees.
struct GameOptions {
  Opponent opponent = Opponent::Classic;
  // A mark on the computer's checkers, so that they are told from the player's by more than
  // their colour.
  bool markedCheckers = false;

  friend bool operator==(const GameOptions&, const GameOptions&) = default;
};

}  // namespace zeltivor
