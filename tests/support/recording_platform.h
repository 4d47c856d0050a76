#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/keys.h"
#include "services/machine.h"
#include "services/platform.h"
#include "services/run_observer.h"
#include "services/screen.h"

namespace zeltivor::testing {

// A platform that records what the machine handed it, with the times on the timeline, and, as
// the run's observer, what the program did.
class RecordingPlatform : public Platform, public RunObserver {
 public:
  void present(const Screen& screen, Cycles at) override {
    lastScreen = &screen;
    presentedPalettes.push_back(screen.palette());
    presentedAt.push_back(at);
  }
  void startTone(const Tone& tone) override {
    tones.push_back(tone);
    statusLineAtTone.push_back(lastScreen ? fullRow(*lastScreen, StatusLineRow) : "");
  }
  void stopTones(Cycles at) override { stopsAt.push_back(at); }
  void keyWaitBegins(const Screen& screen) override {
    waitPictures.push_back(screen.picture());
    waitPalettes.push_back(screen.palette());
  }
  void keyTaken(const Key& key) override { taken.push_back(key); }
  void textRowChanged(int /*row*/, const Screen& screen) override { lastScreen = &screen; }
  void programEnds(const Screen& /*screen*/) override { ++exits; }

  static std::string fullRow(const Screen& screen, int row) {
    const auto& cells = screen.textRecord()[row - 1];
    return std::string(cells.begin(), cells.end());
  }

  const Screen* lastScreen = nullptr;
  std::vector<std::string> statusLineAtTone;  // all 40 characters of row 25 as each tone starts
  std::vector<Tone> tones;
  std::vector<Key> taken;
  std::vector<int> presentedPalettes;
  std::vector<Cycles> presentedAt;  // the time on the timeline of each of those
  std::vector<int> waitPalettes;
  std::vector<Picture> waitPictures;
  std::vector<Cycles> stopsAt;
  int exits = 0;
};

// A key that arrives at a time on the run's timeline; keys typed ahead arrive at 0.
struct TimedKey {
  Cycles at;
  Key key;
};

inline std::vector<TimedKey> typedAhead(std::vector<Key> keys) {
  std::vector<TimedKey> timed;
  for (Key& key : keys) timed.push_back({0, std::move(key)});
  return timed;
}

// Steps a machine or a run on virtual time, every wait passing at once and each key arriving at
// its time, until it is over or waits for a key that can no longer come: once every key has
// arrived, a poll that finds none ends it, as the end of a key script does. Returns the last
// wait, and the time it was stepped to last through `endedAt`.
template <typename Steppable>
RunWait stepOnVirtualTime(Steppable& run, std::vector<TimedKey> keys, Cycles* endedAt = nullptr) {
  std::stable_sort(keys.begin(), keys.end(),
                   [](const TimedKey& one, const TimedKey& other) { return one.at < other.at; });
  std::size_t next = 0;
  Cycles now = run.now();
  for (;;) {
    KeyQueue arriving;
    while (next < keys.size() && keys[next].at <= now) arriving.push_back(keys[next++].key);
    RunWait wait = run.advance(now, std::move(arriving));
    if (next == keys.size() && !wait.over) {
      run.endOfInput();
      wait = run.advance(now);
    }
    if (endedAt != nullptr) *endedAt = now;
    std::optional<Cycles> nextTime = wait.deadline;
    if (next < keys.size()) nextTime = std::min(nextTime.value_or(keys[next].at), keys[next].at);
    if (wait.over || !nextTime) return wait;
    now = *nextTime;
  }
}

// Runs a piece of the game on a machine on virtual time, as stepOnVirtualTime does, and tells
// whether it finished; what it threw is thrown here.
inline bool runOnVirtualTime(Machine& machine, Task<>& task, std::vector<TimedKey> keys = {}) {
  machine.start(task.handle());
  stepOnVirtualTime(machine, std::move(keys));
  if (!task.done()) return false;
  task.rethrowFailure();
  return true;
}

}  // namespace zeltivor::testing
