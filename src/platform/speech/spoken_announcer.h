#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/run_watcher.h"

namespace zeltivor::speech {

// Says what the game shows, in words for the ear, and what a sighted player sees that a blind
// one cannot: the player's own move, a full column, a key that names no column, and with F1 at
// the player's turn the board. What one moment brings is said as one announcement, when the
// game next waits (for a key, or a checker's fall), so that a result and "Play again?" are
// heard together. The game sees every key as always.
class SpokenAnnouncer final : public RunWatcher {
 public:
  using Say = std::function<void(const std::string& announcement)>;

  explicit SpokenAnnouncer(Say say) : say_(std::move(say)) {}

  void attach(const GameView& game) override { game_ = &game; }
  void keyWaitBegins(const Screen& screen) override;
  void keyTaken(const Key& key) override;
  void textRowChanged(int row, const Screen& screen) override;
  void toneRequested(int frequencyHz, int durationIn32ndTicks) override;
  void programEnds(const Screen& screen) override;

 private:
  void announce();

  Say say_;
  const GameView* game_ = nullptr;
  std::vector<std::string> phrases_;
};

}  // namespace zeltivor::speech
