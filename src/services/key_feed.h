#pragma once

#include <cstdint>
#include <optional>

#include "services/keys.h"
#include "services/timeline.h"

namespace zeltivor {

// Keys that come to the machine from the run's own side rather than from the player: a script
// typed ahead, a recorded game played back. The machine asks for one whenever it polls and no
// key typed is waiting.
class KeyFeed {
 public:
  virtual ~KeyFeed() = default;

  // When the next key will be ready, asked at `now` (a time no later than `now`: ready now), or
  // none if no key will come without the player.
  virtual std::optional<Cycles> nextKeyAt(Cycles now) = 0;
  // The key that is ready; only asked for once nextKeyAt said so.
  virtual Key takeKey() = 0;
  // A key the player typed, offered to the feed first: a feed that the player steers (pausing
  // a replay, stepping it) takes it and returns true; otherwise it goes to the game.
  virtual bool steer(const Key& /*key*/, Cycles /*now*/) { return false; }
  // Where the random sequence stands when the run starts, for a feed that plays back a game
  // that began there; none to start it afresh.
  virtual std::optional<std::uint32_t> randomStart() const { return std::nullopt; }
};

}  // namespace zeltivor
