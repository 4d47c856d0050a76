#include "platform/sdl/window_mailbox.h"

#include <utility>

#include "platform/clock/wall_clock.h"
#include "services/platform.h"

namespace zeltivor::sdl {

WindowMailbox::WindowMailbox(Cycles refreshPeriod, FrameTimings* timings,
                             std::function<void()> wakeWindow)
    : timings_(timings), wakeWindow_(std::move(wakeWindow)), pacer_(refreshPeriod) {}

void WindowMailbox::deliverKeys(KeyQueue keys, Cycles at) {
  if (keys.empty()) return;
  {
    const std::lock_guard lock(mutex_);
    for (Key& key : keys) keys_.push_back(std::move(key));
    if (timings_ != nullptr) timings_->keysRead(at);
  }
  gameWakes_.notify_one();
}

void WindowMailbox::stopGame() {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  gameWakes_.notify_one();
}

void WindowMailbox::redrawWanted() {
  const std::lock_guard lock(mutex_);
  pacer_.redrawWanted();
}

std::optional<Cycles> WindowMailbox::nextShowTime() {
  const std::lock_guard lock(mutex_);
  return pacer_.nextShowTime();
}

std::optional<PicturePacer::PendingPicture> WindowMailbox::takeShow(Cycles now) {
  const std::lock_guard lock(mutex_);
  return pacer_.takeShow(now);
}

void WindowMailbox::showEnded(Cycles end, std::optional<Cycles> toneStart) {
  const std::lock_guard lock(mutex_);
  pacer_.showEnded(end);
  if (timings_ != nullptr) timings_->frameShown(end, toneStart);
}

std::optional<Screen> WindowMailbox::latestScreen() {
  const std::lock_guard lock(mutex_);
  return latestScreen_;
}

bool WindowMailbox::gameEnded() {
  const std::lock_guard lock(mutex_);
  return gameEnded_;
}

void WindowMailbox::collectKeys(KeyQueue& keys) {
  const std::lock_guard lock(mutex_);
  if (stopped_) throw ProgramStopped{};
  for (Key& key : keys_) keys.push_back(std::move(key));
  keys_.clear();
}

void WindowMailbox::hold(const Screen& screen, Cycles due, std::optional<Cycles> toneStart) {
  {
    const std::lock_guard lock(mutex_);
    pacer_.hold({screen.revision(), screen.picture(), screen.palette(), due, toneStart});
    latestScreen_ = screen;
    // The copy is only ever read; it tells the game of no changes.
    latestScreen_->setRowObserver(nullptr);
  }
  wakeWindow_();
}

std::optional<std::uint64_t> WindowMailbox::newestRevision() {
  const std::lock_guard lock(mutex_);
  return pacer_.newestRevision();
}

void WindowMailbox::sleepUntil(std::optional<Cycles> deadline) {
  std::unique_lock lock(mutex_);
  if (!deadline) {
    gameWakes_.wait(lock, [this] { return gameHasWork(); });
  } else {
    gameWakes_.wait_until(lock, wallClockTimeAt(*deadline), [this] { return gameHasWork(); });
  }
}

void WindowMailbox::gameEnds() {
  {
    const std::lock_guard lock(mutex_);
    gameEnded_ = true;
  }
  wakeWindow_();
}

void WindowMailbox::reportTimings(const std::function<void(FrameTimings&)>& report) {
  const std::lock_guard lock(mutex_);
  if (timings_ != nullptr) report(*timings_);
}

}  // namespace zeltivor::sdl
