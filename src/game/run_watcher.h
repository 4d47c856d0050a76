#pragma once

#include <vector>

#include "services/platform.h"
#include "services/run_observer.h"

namespace zeltivor {

class ZeltivorRun;

// An observer that also reads the game's own state (the board, whose turn it is) as it hears
// of events: a record keeper, a replay, speech. It is attached to the run before play.
class RunWatcher : public RunObserver {
 public:
  virtual void attach(ZeltivorRun& run) = 0;
  // The platform the game plays on in a front end: the front end's own, or, for a watcher that
  // also drives the game (a replay typing its keys), one that stands between the two.
  virtual Platform& platformFor(Platform& frontEnd) { return frontEnd; }
};

// Passes every event on to several observers, in the order they were added. One that ends the
// run from an event (the headless platform, when its keys run out) belongs last.
class RunObservers final : public RunWatcher {
 public:
  void add(RunObserver& observer) { observers_.push_back(&observer); }
  void add(RunWatcher& watcher) {
    watchers_.push_back(&watcher);
    observers_.push_back(&watcher);
  }

  void attach(ZeltivorRun& run) override {
    for (RunWatcher* watcher : watchers_) watcher->attach(run);
  }
  Platform& platformFor(Platform& frontEnd) override {
    Platform* platform = &frontEnd;
    for (RunWatcher* watcher : watchers_) platform = &watcher->platformFor(*platform);
    return *platform;
  }
  void keyWaitBegins(const Screen& screen) override {
    for (RunObserver* observer : observers_) observer->keyWaitBegins(screen);
  }
  void keyTaken(const Key& key) override {
    for (RunObserver* observer : observers_) observer->keyTaken(key);
  }
  void keyPollFoundNothing() override {
    for (RunObserver* observer : observers_) observer->keyPollFoundNothing();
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
