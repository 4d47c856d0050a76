#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "services/coroutine.h"
#include "services/data_reader.h"
#include "services/key_feed.h"
#include "services/keys.h"
#include "services/platform.h"
#include "services/random.h"
#include "services/run_observer.h"
#include "services/screen.h"
#include "services/task.h"
#include "services/timeline.h"

namespace zeltivor {

// What a run waits for once its front end has stepped it as far as it can go.
struct RunWait {
  bool over = false;    // the run has ended: the program exited, or its input ran out
  bool forKey = false;  // a key wait has begun and no key is taken yet: the player is wanted
  // The run goes on by itself at this time; with none, only a key moves it on.
  std::optional<Cycles> deadline;
};

// The virtual PC the game runs on: screen, keyboard, speaker, random generator and data lines.
// The game's waits (a key, a pause that a key may cut short, a tone's turn on the speaker) are
// points where it is suspended; its front end steps it on with advance(), so the game never
// owns the loop, and its time is the run's own timeline, which the front end moves on.
class Machine {
 public:
  // The observer, if any, hears of every key wait, key, text row, tone request and the end;
  // the feed, if any, types keys whenever a poll finds none typed by the player.
  Machine(Platform& platform, std::span<const std::string_view> dataLines,
          RunObserver* observer = nullptr, KeyFeed* feed = nullptr);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  RandomGenerator& random() { return random_; }
  const RandomGenerator& random() const { return random_; }
  DataReader& data() { return data_; }
  // Where the run stands on its timeline.
  Cycles now() const { return now_; }

  // A suspension point of the game. Awaited, it goes on at once when it need not wait.
  class [[nodiscard]] Wait {
   public:
    bool await_ready() const noexcept { return ready_; }
    void await_suspend(coroutines::coroutine_handle<> game) noexcept {
      machine_.suspend(game, *this);
    }
    void await_resume() const noexcept {}

   private:
    friend class Machine;
    enum class Until { Key, KeyOrTime, Time };
    Wait(Machine& machine, Until until, Cycles deadline, bool ready)
        : machine_(machine), until_(until), deadline_(deadline), ready_(ready) {}

    Machine& machine_;
    Until until_;
    Cycles deadline_;
    bool ready_;
  };

  // Never waits: the next key typed (or fed), or the empty text when none is waiting. Once the
  // input has ended and no key is left, the run ends at this poll.
  class [[nodiscard]] KeyPoll {
   public:
    bool await_ready();
    void await_suspend(coroutines::coroutine_handle<> game) noexcept;
    Key await_resume() { return std::move(key_); }

   private:
    friend class Machine;
    explicit KeyPoll(Machine& machine) : machine_(machine) {}

    Machine& machine_;
    Key key_;
  };

  KeyPoll pollKey() { return KeyPoll(*this); }
  // Marks the start of a wait for a key and lets the picture be seen as it stands.
  void beginKeyWait();
  // A whole key wait: polls until a key comes. A wait that has begun already goes on polling.
  Task<Key> waitForKey(bool waitBegun = false);
  // Hands the tone to the speaker at once, placed at the end of the previous tone, then waits
  // for that end and goes on while the new tone sounds. The duration is in clock ticks,
  // counted in 1/32 ticks.
  Wait playTone(int frequencyHz, double durationTicks);
  // Lets the picture be seen for a while; ends early as soon as a key is waiting.
  Wait pauseUnlessKey(Cycles duration);

  // The device side of a replay reset: the data lines read from their first value again and
  // the speaker silenced. The program's own variables are set back by resetProgramState.
  void restartDevices();
  // Ends the program: the display mode of the start is back, with the function-key line off.
  void exitProgram();

  // For the run that holds the game: the game starts at the first step.
  void start(coroutines::coroutine_handle<> game);
  // For a run that picks up at a key wait of another: the machine stands at `now`, the last
  // tone (handed to the platform again if it still sounds) and, if the wait had begun, in it.
  void resumeAt(Cycles now, const Tone& lastTone, bool keyWaitBegun);
  // The picture and text of another screen, drawn without reporting its rows.
  void showScreen(const Screen& drawn);
  // The tone asked for last, which may still sound; empty at the speaker's last stop.
  const Tone& lastTone() const { return lastTone_; }
  // The game waits for a key and has none: its wait has begun and it is suspended in it.
  bool idleInKeyWait() const { return suspended_ == Suspended::Key && keys_.empty(); }
  // Moves the run on to `to` on its timeline: first the game goes on as far as it can by then,
  // then the keys typed arrive at `to`, and it goes on again. Returns what it then waits for.
  RunWait advance(Cycles to, KeyQueue typed);
  // The same with no key typed; makes no queue, as most steps bring none.
  RunWait advance(Cycles to);
  // No key will be typed any more: the next poll that finds none, and none to be fed, ends
  // the run, as the end of a script does.
  void endOfInput() { inputEnded_ = true; }
  RunWait waiting();
  // How many keys typed wait for the game to take them.
  std::size_t keysWaiting() const { return keys_.size(); }

 private:
  enum class Suspended { Nothing, Start, Key, KeyOrTime, Time };

  void suspend(coroutines::coroutine_handle<> game, const Wait& wait);
  // Resumes the game as long as it is due by `limit` (or before it only).
  void proceed(Cycles limit, bool atLimitToo);
  std::optional<Cycles> resumeTime();
  std::optional<Cycles> nextKeyAt();
  bool keyWaiting();
  bool inputOver();
  Key takeKey();
  Wait waitUntil(Cycles deadline);

  Platform& platform_;
  RunObserver& observer_;
  KeyFeed* feed_;
  Screen screen_;
  KeyQueue keys_;
  RandomGenerator random_;
  DataReader data_;
  Cycles now_ = 0;
  Tone lastTone_;
  bool inputEnded_ = false;
  bool inKeyWait_ = false;
  coroutines::coroutine_handle<> game_;
  Suspended suspended_ = Suspended::Nothing;
  Cycles deadline_ = 0;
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
