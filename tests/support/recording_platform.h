#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services/platform.h"
#include "services/run_observer.h"
#include "services/screen.h"

namespace zeltivor::testing {

// A platform on virtual time that records what the machine asked of it and, as its observer,
// what the program did. Keys are typed ahead; a key can also be made to arrive at a given time.
// A poll that finds nothing, with no key still to come, stops the run as a scripted run would.
class RecordingPlatform : public Platform, public RunObserver {
 public:
  struct TimedKey {
    Cycles at;
    Key key;
  };

  explicit RecordingPlatform(std::vector<Key> typedAhead = {}) {
    for (Key& key : typedAhead) pending.push_back({0, std::move(key)});
  }

  Cycles now() override { return clock; }
  void pumpEvents(KeyQueue& keys) override {
    while (!pending.empty() && pending.front().at <= clock) {
      keys.push_back(pending.front().key);
      pending.erase(pending.begin());
    }
  }
  void present(const Screen& screen) override {
    lastScreen = &screen;
    presentedPalettes.push_back(screen.palette());
    presentedAt.push_back(clock);
  }
  void sleepUntil(std::optional<Cycles> deadline) override {
    ++sleeps;
    if (deadline) {
      if (!pending.empty() && pending.front().at < *deadline) {
        clock = std::max(clock, pending.front().at);
      } else {
        clock = std::max(clock, *deadline + lateWake);
        lateWake = 0;
      }
    } else if (!pending.empty()) {
      clock = std::max(clock, pending.front().at);
    }
  }
  void startTone(const Tone& tone) override {
    tones.push_back(tone);
    toneStartedAt.push_back(clock);
    statusLineAtTone.push_back(lastScreen ? fullRow(*lastScreen, StatusLineRow) : "");
  }
  void stopTones() override { ++stops; }
  Cycles toneJoinWindow() override { return joinWindow; }
  void keyWaitBegins(const Screen& screen) override {
    waitPictures.push_back(screen.picture());
    waitPalettes.push_back(screen.palette());
  }
  void keyTaken(const Key& key) override { taken.push_back(key); }
  void textRowChanged(int /*row*/, const Screen& screen) override { lastScreen = &screen; }
  void keyPollFoundNothing() override {
    ++emptyPolls;
    if (pending.empty()) throw ProgramStopped{};
  }
  void programEnds(const Screen& /*screen*/) override { ++exits; }

  static std::string fullRow(const Screen& screen, int row) {
    const auto& cells = screen.textRecord()[row - 1];
    return std::string(cells.begin(), cells.end());
  }

  Cycles clock = 0;
  Cycles joinWindow = 0;
  Cycles lateWake = 0;  // how late the next timed sleep wakes
  const Screen* lastScreen = nullptr;
  std::vector<std::string> statusLineAtTone;  // all 40 characters of row 25 as each tone starts
  std::vector<TimedKey> pending;
  std::vector<Tone> tones;
  std::vector<Cycles> toneStartedAt;
  std::vector<Key> taken;
  std::vector<int> presentedPalettes;
  std::vector<Cycles> presentedAt;  // the clock at each of those
  std::vector<int> waitPalettes;
  std::vector<Picture> waitPictures;
  int sleeps = 0;
  int stops = 0;
  int emptyPolls = 0;
  int exits = 0;
};

}  // namespace zeltivor::testing
