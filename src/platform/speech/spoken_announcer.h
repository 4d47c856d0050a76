#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/run_watcher.h"

namespace zeltivor::speech {

// Says what the game shows, in words for the ear, and what a sighted player sees that a blind
// one cannot: the player's own move, a full column, a key that names no column, once a game
// that it is the player's turn, and with F1 at the player's turn the board. All that comes
// between two key waits is said as one announcement when the game next waits for a key, so that
// the player's move and the computer's reply, or a result and "Play again?", are heard together.
// Announcements are handed over in order, to be said whole; only a key the player types stops
// what is still being said, as a screen reader does. The game sees every key as always.
class SpokenAnnouncer final : public RunWatcher {
 public:
  using Say = std::function<void(const std::string& announcement)>;
  using StopSaying = std::function<void()>;

  // `stopSaying` may be empty where nothing is heard as it is said (lines of text).
  explicit SpokenAnnouncer(Say say, StopSaying stopSaying = {})
      : say_(std::move(say)), stopSaying_(std::move(stopSaying)) {}

  void attach(const GameView& game) override { game_ = &game; }
  void keyWaitBegins(const Screen& screen) override;
  void keyTaken(const Key& key) override;
  void textRowChanged(int row, const Screen& screen) override;
  void programEnds(const Screen& screen) override;

 private:
  void announce();

  Say say_;
  StopSaying stopSaying_;
  const GameView* game_ = nullptr;
  std::vector<std::string> phrases_;
  bool turnToldThisGame_ = false;
};

}  // namespace zeltivor::speech
