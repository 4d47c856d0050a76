#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "services/keys.h"
#include "services/platform.h"
#include "services/run_observer.h"

namespace zeltivor::headless {

// Types the next key of a script, or none once the script is used up.
using KeySource = std::function<std::optional<Key>()>;

// A key source over keys already in hand, typed in order.
KeySource typedAhead(std::vector<Key> keys);

// Plays the game from a script of keys on virtual time: every wait returns at once and moves
// the clock on, and a key poll that finds none ends the run. As the run's observer it traces
// what the program did and saves the picture at every key wait.
class HeadlessPlatform final : public Platform, public RunObserver {
 public:
  struct Settings {
    KeySource keys;
    std::ostream* trace = nullptr;                // one event a line, or none
    std::optional<std::string> screenshotFolder;  // a PNG at every key wait
  };

  explicit HeadlessPlatform(Settings settings);

  Cycles now() override { return now_; }
  // The script's keys arrive one at a time, whenever none is waiting: to the game this is the
  // same as every key typed ahead, and a script of any length is never held whole.
  void pumpEvents(KeyQueue& keys) override;
  void present(const Screen& /*screen*/) override {}
  void sleepUntil(std::optional<Cycles> deadline) override;
  void startTone(const Tone& /*tone*/) override {}
  void stopTones() override {}
  // Virtual time never runs late.
  Cycles toneJoinWindow() override { return 0; }

  void keyWaitBegins(const Screen& screen) override;
  void keyTaken(const Key& key) override;
  void keyPollFoundNothing() override;
  void textRowChanged(int row, const Screen& screen) override;
  void toneRequested(int frequencyHz, int durationIn32ndTicks) override;
  void programEnds(const Screen& screen) override;

  // Writes out what the trace still holds; a failure joins failures().
  void finishTrace();
  // What could not be written, one line each: the trace (which ends the run where it fails)
  // and the pictures at key waits (the run goes on without them).
  std::vector<std::string> failures() const;

 private:
  void traceLine(const std::string& line);
  void noteTraceFailure();

  Settings settings_;
  Cycles now_ = 0;
  int keyWaits_ = 0;
  std::optional<std::string> traceError_;
  std::optional<std::string> firstScreenshotError_;
  int screenshotsFailed_ = 0;
};

}  // namespace zeltivor::headless
