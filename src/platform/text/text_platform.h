#pragma once

#include <optional>

#include "platform/audio/speaker.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/text/key_bytes.h"
#include "services/platform.h"
#include "services/run_observer.h"

namespace zeltivor::text {

// The game read from a terminal or a pipe byte by byte, on the wall clock, with nothing to show:
// what the player learns comes from the narrator. Waits sleep in poll(). When the input ends,
// the run ends at the next key wait, as a key script's does, unless the keys come from
// elsewhere too (a replay); a signal that asks the program to end stops it at once.
class TextPlatform final : public Platform, public RunObserver {
 public:
  TextPlatform(int input, terminal::TerminalSignals& signals, Speaker* speaker, bool endWithInput);

  Cycles now() override;
  void pumpEvents(KeyQueue& keys) override;
  void present(const Screen& /*screen*/) override {}
  void sleepUntil(std::optional<Cycles> deadline) override;
  void startTone(const Tone& tone) override;
  void stopTones() override;
  Cycles toneJoinWindow() override;

  void keyWaitBegins(const Screen& /*screen*/) override { waitingForKey_ = true; }
  void keyTaken(const Key& /*key*/) override { waitingForKey_ = false; }

  // The signal that stopped the run, if one did.
  std::optional<int> stopSignal() const { return stopSignal_; }

 private:
  void readInput(KeyQueue& keys);
  void handleSignals();

  int input_;
  terminal::TerminalSignals& signals_;
  Speaker* speaker_;
  KeyBytes decoder_;
  std::optional<Cycles> escapeSince_;
  bool endWithInput_;
  bool inputEnded_ = false;
  bool waitingForKey_ = false;
  std::optional<int> stopSignal_;
};

}  // namespace zeltivor::text
