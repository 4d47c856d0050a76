#pragma once

#include <cstdint>
#include <optional>

#include "services/key_feed.h"
#include "services/timeline.h"

namespace zeltivor::records {

class RecordReplay;

// Feeds a replay's keys to the run, in every front end the same way: the key for each wait is
// typed a pause after the wait began (none on virtual time), so that every move can be
// followed. The viewer's keys do not reach the game: the first pauses the replay, then each key
// steps one wait ahead (keys pressed ahead step as many waits), and Enter goes on at the pace
// again. Once the game strays from the record, the viewer's keys go to the game, to play on
// from there.
class PacedReplay final : public KeyFeed {
 public:
  static constexpr Cycles WatchablePause = cyclesFromMilliseconds(1000);

  PacedReplay(RecordReplay& replay, Cycles pause);

  std::optional<Cycles> nextKeyAt(Cycles now) override;
  Key takeKey() override;
  bool steer(const Key& key, Cycles now) override;
  std::optional<std::uint32_t> randomStart() const override;

 private:
  RecordReplay& replay_;
  Cycles pause_;
  std::optional<Cycles> dueAt_;
  bool paused_ = false;
  int stepsAsked_ = 0;
};

}  // namespace zeltivor::records
