#include "services/machine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace zeltivor {

namespace {

// Stands in for a missing observer, so that the machine never asks whether there is one.
RunObserver& unobserved() {
  static RunObserver nobody;
  return nobody;
}

}  // namespace

Machine::Machine(Platform& platform, std::span<const std::string_view> dataLines,
                 RunObserver* observer)
    : platform_(platform),
      observer_(observer != nullptr ? *observer : unobserved()),
      data_(dataLines) {
  screen_.setRowObserver([this](int row) { observer_.textRowChanged(row, screen_); });
}

Key Machine::pollKey() {
  platform_.pumpEvents(keys_);
  if (keys_.empty()) {
    observer_.keyPollFoundNothing();
    return {};
  }
  Key key = std::move(keys_.front());
  keys_.pop_front();
  observer_.keyTaken(key);
  return key;
}

void Machine::beginKeyWait() {
  platform_.present(screen_);
  observer_.keyWaitBegins(screen_);
}

Key Machine::waitForKey() {
  beginKeyWait();
  for (;;) {
    Key key = pollKey();
    if (!key.empty()) return key;
    platform_.sleepUntil(std::nullopt);
  }
}

void Machine::playTone(int frequencyHz, double durationTicks) {
  assert(frequencyHz >= 37 && "the speaker sounds nothing below 37 Hz");
  assert(durationTicks >= 0.0 && durationTicks < 65536.0);
  const auto durationIn32nds = static_cast<int>(std::llround(durationTicks * 32.0));
  observer_.toneRequested(frequencyHz, durationIn32nds);
  // The speaker hears of the tone now, however late this thread wakes for the next request:
  // it follows the previous tone exactly unless the program paused so long that the speaker
  // has already fallen silent; then it is a new sound from now.
  const Cycles now = platform_.now();
  const bool follows = now <= toneEnd_ + platform_.toneJoinWindow();
  const Tone tone{follows ? toneEnd_ : now, frequencyHz, durationIn32nds * CyclesPer32ndTick};
  platform_.startTone(tone);
  toneEnd_ = tone.end();
  waitUntil(tone.start);
}

void Machine::pauseUnlessKey(Cycles duration) {
  const Cycles end = platform_.now() + duration;
  platform_.present(screen_);
  while (platform_.now() < end) {
    platform_.pumpEvents(keys_);
    if (!keys_.empty()) return;
    platform_.sleepUntil(end);
  }
}

void Machine::restartDevices() {
  data_.restore();
  platform_.stopTones();
  toneEnd_ = platform_.now();
}

void Machine::exitProgram() {
  screen_.restoreStartMode();
  observer_.programEnds(screen_);
}

void Machine::waitUntil(Cycles deadline) {
  while (platform_.now() < deadline) {
    platform_.present(screen_);
    platform_.pumpEvents(keys_);
    platform_.sleepUntil(deadline);
  }
}

}  // namespace zeltivor
