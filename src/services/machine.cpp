#include "services/machine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace zeltivor {

namespace {

// Stands in for a missing observer, so that the machine never asks whether there is one.
RunObserver& unobserved() {
  static RunObserver nobody;
  return nobody;
}

}  // namespace

Machine::Machine(Platform& platform, std::span<const std::string_view> dataLines,
                 RunObserver* observer, KeyFeed* feed)
    : platform_(platform),
      observer_(observer != nullptr ? *observer : unobserved()),
      feed_(feed),
      data_(dataLines) {
  screen_.setRowObserver([this](int row) { observer_.textRowChanged(row, screen_); });
}

bool Machine::KeyPoll::await_ready() {
  key_ = machine_.takeKey();
  return !key_.empty() || !machine_.inputOver();
}

void Machine::KeyPoll::await_suspend(coroutines::coroutine_handle<> /*game*/) noexcept {
  // Never resumed: the run is over, and its frames go when the run does.
  machine_.suspended_ = Suspended::Nothing;
}

void Machine::beginKeyWait() {
  inKeyWait_ = true;
  platform_.present(screen_, now_);
  observer_.keyWaitBegins(screen_);
}

Task<Key> Machine::waitForKey(bool waitBegun) {
  if (!waitBegun) beginKeyWait();
  for (;;) {
    Key key = co_await pollKey();
    if (!key.empty()) co_return key;
    co_await Wait(*this, Wait::Until::Key, 0, false);
  }
}

Machine::Wait Machine::playTone(int frequencyHz, double durationTicks) {
  assert(frequencyHz >= 37 && "the speaker sounds nothing below 37 Hz");
  assert(durationTicks >= 0.0 && durationTicks < 65536.0);
  const auto durationIn32nds = static_cast<int>(std::llround(durationTicks * 32.0));
  observer_.toneRequested(frequencyHz, durationIn32nds);
  // A tone asked for while the one before still sounds follows it exactly; after silence it is
  // a new sound from now.
  const Tone tone{std::max(now_, lastTone_.end()), frequencyHz,
                  durationIn32nds * CyclesPer32ndTick};
  platform_.startTone(tone);
  lastTone_ = tone;
  return waitUntil(tone.start);
}

Machine::Wait Machine::pauseUnlessKey(Cycles duration) {
  platform_.present(screen_, now_);
  return Wait(*this, Wait::Until::KeyOrTime, now_ + duration, duration <= 0 || keyWaiting());
}

Machine::Wait Machine::waitUntil(Cycles deadline) {
  const bool ready = now_ >= deadline;
  if (!ready) platform_.present(screen_, now_);
  return Wait(*this, Wait::Until::Time, deadline, ready);
}

void Machine::restartDevices() {
  data_.restore();
  platform_.stopTones(now_);
  lastTone_ = Tone{now_, 0, 0};
}

void Machine::exitProgram() {
  screen_.restoreStartMode();
  observer_.programEnds(screen_);
}

void Machine::start(coroutines::coroutine_handle<> game) {
  game_ = game;
  suspended_ = Suspended::Start;
}

void Machine::resumeAt(Cycles now, const Tone& lastTone, bool keyWaitBegun) {
  now_ = now;
  lastTone_ = lastTone;
  inKeyWait_ = keyWaitBegun;
  if (lastTone.end() > now) platform_.startTone(lastTone);
}

void Machine::showScreen(const Screen& drawn) {
  screen_ = drawn;
  screen_.setRowObserver([this](int row) { observer_.textRowChanged(row, screen_); });
}

RunWait Machine::advance(Cycles to, KeyQueue typed) {
  // What was due before the keys came happens first; what is due as they come, after them.
  proceed(to, false);
  now_ = std::max(now_, to);
  for (Key& key : typed) {
    if (feed_ == nullptr || !feed_->steer(key, now_)) keys_.push_back(std::move(key));
  }
  proceed(now_, true);
  return waiting();
}

RunWait Machine::advance(Cycles to) {
  proceed(to, true);
  now_ = std::max(now_, to);
  return waiting();
}

RunWait Machine::waiting() {
  RunWait wait;
  wait.over = !game_;
  wait.forKey = inKeyWait_ && !wait.over;
  if (!wait.over) wait.deadline = resumeTime();
  return wait;
}

void Machine::suspend(coroutines::coroutine_handle<> game, const Wait& wait) {
  game_ = game;
  deadline_ = wait.deadline_;
  switch (wait.until_) {
    case Wait::Until::Key:
      suspended_ = Suspended::Key;
      break;
    case Wait::Until::KeyOrTime:
      suspended_ = Suspended::KeyOrTime;
      break;
    case Wait::Until::Time:
      suspended_ = Suspended::Time;
      break;
  }
}

void Machine::proceed(Cycles limit, bool atLimitToo) {
  while (game_) {
    const std::optional<Cycles> due = resumeTime();
    if (!due || *due > limit || (*due == limit && !atLimitToo)) return;
    now_ = std::max(now_, *due);
    suspended_ = Suspended::Nothing;
    std::exchange(game_, nullptr).resume();
  }
}

std::optional<Cycles> Machine::resumeTime() {
  switch (suspended_) {
    case Suspended::Nothing:
      return std::nullopt;
    case Suspended::Start:
      return now_;
    case Suspended::Time:
      return deadline_;
    case Suspended::Key:
      // With the input over the game goes on, to end at its next poll.
      return inputOver() ? std::optional(now_) : nextKeyAt();
    case Suspended::KeyOrTime: {
      const std::optional<Cycles> key = nextKeyAt();
      return key ? std::min(*key, deadline_) : deadline_;
    }
  }
  return std::nullopt;
}

std::optional<Cycles> Machine::nextKeyAt() {
  if (!keys_.empty()) return now_;
  if (feed_ == nullptr) return std::nullopt;
  const std::optional<Cycles> fed = feed_->nextKeyAt(now_);
  if (!fed) return std::nullopt;
  return std::max(*fed, now_);
}

bool Machine::keyWaiting() {
  const std::optional<Cycles> next = nextKeyAt();
  return next && *next <= now_;
}

bool Machine::inputOver() {
  return inputEnded_ && keys_.empty() && !nextKeyAt();
}

Key Machine::takeKey() {
  Key key;
  if (!keys_.empty()) {
    key = std::move(keys_.front());
    keys_.pop_front();
  } else if (keyWaiting()) {
    key = feed_->takeKey();
  }
  if (key.empty()) return key;
  inKeyWait_ = false;
  observer_.keyTaken(key);
  return key;
}

}  // namespace zeltivor
