#pragma once

#include "services/keys.h"

namespace zeltivor {

class Screen;

// What the program did, for whoever reports or checks it (the headless trace, tests, the
// fuzzer). The machine tells an observer if it has one; the game runs the same without.
class RunObserver {
 public:
  virtual ~RunObserver() = default;

  virtual void keyWaitBegins(const Screen& /*screen*/) {}
  virtual void keyTaken(const Key& /*key*/) {}
  virtual void textRowChanged(int /*row*/, const Screen& /*screen*/) {}
  virtual void toneRequested(int /*frequencyHz*/, int /*durationIn32ndTicks*/) {}
  virtual void programEnds(const Screen& /*screen*/) {}
};

}  // namespace zeltivor
