#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "records/game_record.h"
#include "records/move_watcher.h"
#include "services/keys.h"

namespace zeltivor::records {

// Plays a recorded game back: at each key wait it has the one key ready that the record calls
// for (any key for a title page, the first mover's answer, the human's columns, and no to
// another game), and it checks every move the game makes against the record. When the game
// strays from the record it says so once and types no more keys. A PacedReplay feeds its keys
// to the run.
class RecordReplay final : public MoveWatcher {
 public:
  RecordReplay(GameRecord record, std::ostream& diagnostics);

  // Where the random sequence stood when the recorded game began.
  std::uint32_t randomStart() const { return record_.randomState; }

  // Whether a key is ready for the wait that has begun.
  bool hasKey() const { return ready_.has_value(); }
  // The key for the wait that has begun, once; none while the game is busy.
  std::optional<Key> takeKey();
  // Whether everything so far went as recorded.
  bool faithful() const { return !strayed_; }

 private:
  void moveMade(const MoveTracker::Move& move) override;
  void keyWaitIn(GameState state) override;
  void stray(const std::string& why);

  GameRecord record_;
  std::ostream& diagnostics_;
  std::size_t played_ = 0;  // moves of the record seen on the board
  std::optional<Key> ready_;
  bool strayed_ = false;
};

}  // namespace zeltivor::records
