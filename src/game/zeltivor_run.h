#pragma once

#include <cstdint>
#include <optional>

#include "game/game_flow.h"
#include "game/game_options.h"
#include "game/game_position.h"
#include "game/game_view.h"
#include "game/run_watcher.h"
#include "services/key_feed.h"
#include "services/machine.h"
#include "services/platform.h"
#include "services/task.h"

namespace zeltivor {

// How a run of the program came to its end.
enum class RunEnd {
  Exited,   // the program ended itself (the player declined another game)
  Stopped,  // it was stopped: its input ran out, or a trace could no longer be written
};

// What main hands every front end besides the settings: who watches the run (records, speech)
// and, for a replay, what types its keys. Every front end plays it the same way.
struct Session {
  RunWatcher* watcher = nullptr;
  KeyFeed* feed = nullptr;
};

// The whole program on a platform: the machine with the built-in weights and the turn loop,
// stepped by its front end. Every front end, test and tool that plays the game makes one.
class ZeltivorRun final : public GameView {
 public:
  // The watcher, if any, is attached and hears of every event; the feed, if any, types keys
  // whenever none typed is waiting, and may set where the random sequence starts.
  explicit ZeltivorRun(Platform& platform, RunWatcher* watcher = nullptr, KeyFeed* feed = nullptr,
                       GameOptions options = {});
  // A run that picks up at the key wait of another run's position and goes on exactly as that
  // run did from there.
  ZeltivorRun(Platform& platform, const GamePosition& position, RunWatcher* watcher = nullptr);

  // Moves the run on to `to` on its timeline, the keys typed arriving there, and returns what
  // it then waits for. Pictures and tones reach the platform on the way. What the game throws
  // (but a stop) comes out here.
  RunWait advance(Cycles to, KeyQueue typed);
  RunWait advance(Cycles to);
  // No key will be typed any more: the run ends at the next poll that finds none.
  void endOfInput() { machine_.endOfInput(); }
  // How many keys typed wait for the game to take them.
  std::size_t keysWaiting() const { return machine_.keysWaiting(); }
  // How the run ended, once it has.
  std::optional<RunEnd> end() const { return end_; }
  Cycles now() const { return machine_.now(); }
  const Screen& screen() const { return machine_.screen(); }
  // Where the game stands at its last key wait with no key: as that wait began, at a title
  // page's last flicker, or now while it waits with nothing to do. Empty before the first.
  std::optional<GamePosition> position() const;
  // The keys typed and not taken at that position, which the game takes first from there.
  std::size_t keysWaitingAtPosition() const;

  GameState state() const override { return flow_.state(); }
  const Board& board() const override { return flow_.variables().board; }
  std::uint32_t randomState() const override { return machine_.random().state(); }
  Opponent opponent() const override { return flow_.options().opponent; }

 private:
  // The wait, with the run's end noted if it has come.
  RunWait noted(RunWait wait);
  void noteEnd();

  Machine machine_;
  GameFlow flow_;
  Task<> game_;
  std::optional<RunEnd> end_;
};

// Plays a run on virtual time, each wait passing at once, until it ends: for runs whose keys
// are all typed ahead or fed, which have ended their input.
RunEnd playOnVirtualTime(ZeltivorRun& run);

// The status of a program that a signal ended, as shells report it: 128 + the signal.
constexpr int exitStatusForSignal(int signal) {
  return 128 + signal;
}

}  // namespace zeltivor
