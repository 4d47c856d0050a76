#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "services/keys.h"
#include "services/platform.h"

namespace zeltivor {

// Plays the game from keys typed ahead, on virtual time: every wait returns at once and moves
// the clock on. Optionally traces what the program did and saves the picture at every key wait.
class HeadlessPlatform final : public Platform {
 public:
  struct Settings {
    std::vector<Key> keys;
    std::ostream* trace = nullptr;                // one event a line, or none
    std::optional<std::string> screenshotFolder;  // a PNG at every key wait
  };

  explicit HeadlessPlatform(Settings settings);

  Cycles now() override { return now_; }
  void pumpEvents(KeyQueue& keys) override;
  void present(const Screen& /*screen*/) override {}
  void sleepUntil(std::optional<Cycles> deadline) override;
  void startTone(const Tone& /*tone*/) override {}
  void stopTones() override {}

  void keyWaitBegins(const Screen& screen) override;
  void keyTaken(const Key& key) override;
  void keyPollFoundNothing() override;
  void textRowChanged(int row, const Screen& screen) override;
  void toneRequested(int frequencyHz, int durationIn32ndTicks) override;
  void programEnds(const Screen& screen) override;

  // Why saving a picture failed, if it did; the run goes on without it.
  const std::optional<std::string>& screenshotError() const { return screenshotError_; }

 private:
  void traceLine(const std::string& line);

  Settings settings_;
  bool keysTyped_ = false;
  Cycles now_ = 0;
  int keyWaits_ = 0;
  std::optional<std::string> screenshotError_;
};

}  // namespace zeltivor
