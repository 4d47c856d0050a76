#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "services/key_feed.h"
#include "services/keys.h"
#include "services/platform.h"
#include "services/run_observer.h"

namespace zeltivor::headless {

// Types the next key of a script, or none once the script is used up.
using KeySource = std::function<std::optional<Key>()>;

// A key source over keys already in hand, typed in order.
KeySource typedAhead(std::vector<Key> keys);

// The keys of a script fed to the machine one at a time, whenever none is waiting: to the game
// this is the same as every key typed ahead, and a script of any length is never held whole.
class ScriptFeed final : public KeyFeed {
 public:
  explicit ScriptFeed(KeySource keys) : keys_(std::move(keys)) {}

  std::optional<Cycles> nextKeyAt(Cycles now) override;
  Key takeKey() override;

 private:
  KeySource keys_;
  std::optional<Key> next_;
};

// The headless outside world: nothing shown and nothing sounded. As the run's observer it traces
// what the program did and saves the picture at every key wait.
class HeadlessPlatform final : public Platform, public RunObserver {
 public:
  struct Settings {
    std::ostream* trace = nullptr;                // one event a line, or none
    std::optional<std::string> screenshotFolder;  // a PNG at every key wait
  };

  explicit HeadlessPlatform(Settings settings);

  void present(const Screen& /*screen*/, Cycles /*at*/) override {}
  void startTone(const Tone& /*tone*/) override {}
  void stopTones(Cycles /*at*/) override {}

  void keyWaitBegins(const Screen& screen) override;
  void keyTaken(const Key& key) override;
  void textRowChanged(int row, const Screen& screen) override;
  void toneRequested(int frequencyHz, int durationIn32ndTicks) override;
  void programEnds(const Screen& screen) override;

  // The keys ran out while the program waited for a key: the trace's last event.
  void keysRanOut();
  // Writes out what the trace still holds; a failure joins failures().
  void finishTrace();
  // What could not be written, one line each: the trace (which ends the run where it fails)
  // and the pictures at key waits (the run goes on without them).
  std::vector<std::string> failures() const;

 private:
  // Writes one line of the trace; false once the trace cannot be written.
  bool writeTraceLine(const std::string& line);
  // Writes one line of the trace from inside the run, which ends where the trace fails.
  void traceLine(const std::string& line);
  void noteTraceFailure();

  Settings settings_;
  int keyWaits_ = 0;
  std::optional<std::string> traceError_;
  std::optional<std::string> firstScreenshotError_;
  int screenshotsFailed_ = 0;
};

}  // namespace zeltivor::headless
