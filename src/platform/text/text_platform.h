#pragma once

#include <optional>

#include "platform/audio/speaker.h"
#include "platform/pacing/real_time_loop.h"
#include "platform/posix/terminal_signals.h"
#include "platform/text/key_bytes.h"
#include "platform/text/keys_one_by_one.h"
#include "services/platform.h"

namespace zeltivor::text {

// The game read from a terminal or a pipe byte by byte, on the wall clock, with nothing to show:
// what the player learns comes from the narrator. A terminal sends its keys one by one while
// this lives, after a suspension too. Waits sleep in ppoll(); a signal that asks the program to
// end stops it at once, and so does Ctrl+Q.
class TextPlatform final : public Platform, public RealTimeHost {
 public:
  TextPlatform(int input, posix::TerminalSignals& signals, Speaker* speaker);

  void present(const Screen& /*screen*/, Cycles /*at*/) override {}
  void startTone(const Tone& tone) override;
  void stopTones(Cycles at) override;

  // The input's end is told once it has been read to its end. One read at the most a call.
  Input waitForInput(std::optional<Cycles> until, std::size_t room) override;
  bool stopRequested() const override { return stopSignal_ || decoder_.quitTyped(); }
  std::optional<Cycles> showDue() override { return std::nullopt; }

  // How far behind the timeline its sound is heard.
  Cycles lead() const { return speaker_ != nullptr ? speaker_->lead() : 0; }
  // The signal that stopped the run, if one did.
  std::optional<int> stopSignal() const { return stopSignal_; }

 private:
  void readInput(KeyQueue& keys, std::size_t room);
  void handleSignals();

  int input_;
  KeysOneByOne keyModes_;
  posix::TerminalSignals& signals_;
  Speaker* speaker_;
  KeyBytes decoder_;
  std::optional<Cycles> escapeSince_;
  bool inputEnded_ = false;
  std::optional<int> stopSignal_;
};

}  // namespace zeltivor::text
