#pragma once

#include <span>
#include <string_view>

#include "services/data_reader.h"
#include "services/keys.h"
#include "services/platform.h"
#include "services/random.h"
#include "services/run_observer.h"
#include "services/screen.h"
#include "services/timeline.h"

namespace zeltivor {

// The virtual PC the game runs on: screen, keyboard, speaker, random generator and data lines,
// with every wait handed over to the platform so that a waiting program costs nothing.
class Machine {
 public:
  // The observer, if any, hears of every key wait, key, text row, tone request and the end.
  Machine(Platform& platform, std::span<const std::string_view> dataLines,
          RunObserver* observer = nullptr);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  RandomGenerator& random() { return random_; }
  const RandomGenerator& random() const { return random_; }
  DataReader& data() { return data_; }

  // Never waits: the next key typed, or the empty text when none is waiting.
  Key pollKey();
  // Marks the start of a wait for a key and shows the picture as it stands.
  void beginKeyWait();
  // A whole key wait: polls until a key comes, sleeping between polls.
  Key waitForKey();
  // Hands the tone to the speaker at once, placed at the end of the previous tone, then waits
  // for that end and returns while the new tone sounds. The duration is in clock ticks,
  // counted in 1/32 ticks.
  void playTone(int frequencyHz, double durationTicks);
  // Lets the picture be seen for a while; ends early as soon as a key is waiting.
  void pauseUnlessKey(Cycles duration);

  // The device side of a replay reset: the data lines read from their first value again and
  // the speaker silenced. The program's own variables are set back by resetProgramState.
  void restartDevices();
  // Ends the program: the display mode of the start is back, with the function-key line off.
  void exitProgram();

 private:
  void waitUntil(Cycles deadline);

  Platform& platform_;
  RunObserver& observer_;
  Screen screen_;
  KeyQueue keys_;
  RandomGenerator random_;
  DataReader data_;
  Cycles toneEnd_ = 0;
};

// Sets every variable of the program back to zero and every text to empty (a plain aggregate
// value-initialised), together with the devices' part of the reset. The screen is untouched
// and the random sequence goes on.
template <typename ProgramVariables>
void resetProgramState(Machine& machine, ProgramVariables& variables) {
  variables = ProgramVariables{};
  machine.restartDevices();
}

}  // namespace zeltivor
