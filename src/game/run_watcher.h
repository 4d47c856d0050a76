#pragma once

#include <vector>

#include "game/game_view.h"
#include "services/run_observer.h"

namespace zeltivor {

// An observer that also reads what the game has done (the board, whose turn it is) as it hears
// of events: a record keeper, a replay, speech. The run attaches it when it is made.
class RunWatcher : public RunObserver {
 public:
  virtual void attach(const GameView& game) = 0;
};

// Passes every event on to several observers, in the order they were added.
class RunObservers final : public RunWatcher {
 public:
  // A null observer or watcher is none.
  void add(RunObserver* observer) {
    if (observer != nullptr) observers_.push_back(observer);
  }
  void add(RunWatcher* watcher) {
    if (watcher == nullptr) return;
    watchers_.push_back(watcher);
    observers_.push_back(watcher);
  }

  void attach(const GameView& game) override {
    for (RunWatcher* watcher : watchers_) watcher->attach(game);
  }
  void keyWaitBegins(const Screen& screen) override {
    for (RunObserver* observer : observers_) observer->keyWaitBegins(screen);
  }
  void keyTaken(const Key& key) override {
    for (RunObserver* observer : observers_) observer->keyTaken(key);
  }
  void textRowChanged(int row, const Screen& screen) override {
    for (RunObserver* observer : observers_) observer->textRowChanged(row, screen);
  }
  void toneRequested(int frequencyHz, int durationIn32ndTicks) override {
    for (RunObserver* observer : observers_)
      observer->toneRequested(frequencyHz, durationIn32ndTicks);
  }
  void programEnds(const Screen& screen) override {
    for (RunObserver* observer : observers_) observer->programEnds(screen);
  }

 private:
  std::vector<RunObserver*> observers_;
  std::vector<RunWatcher*> watchers_;
};

}  // namespace zeltivor
