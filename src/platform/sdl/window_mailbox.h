#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/clock/frame_timings.h"
#include "platform/sdl/picture_pacer.h"
#include "services/keys.h"
#include "services/screen.h"

namespace zeltivor::sdl {

// What the game's thread and the window's thread hand each other: keys and the window's closing
// one way, pictures the other. The game runs on a thread of its own so that showing a picture,
// which may take longer than a tone, never holds up the next tone request. Every member may be
// called from either thread.
class WindowMailbox {
 public:
  // `wakeWindow` interrupts the window's wait for events; the window thread is woken with it
  // whenever a picture comes or the game ends. With `timings`, both threads report to it here.
  WindowMailbox(Cycles refreshPeriod, FrameTimings* timings, std::function<void()> wakeWindow);

  // From the window's thread.
  //
  // Keys typed, arrived at `at`; they wake the game if it sleeps.
  void deliverKeys(KeyQueue keys, Cycles at);
  // The window was closed or a signal came: the game stops at its next look at the keys.
  void stopGame();
  void redrawWanted();
  std::optional<Cycles> nextShowTime();
  // The show that starts now, as PicturePacer::takeShow.
  std::optional<PicturePacer::PendingPicture> takeShow(Cycles now);
  // The show taken last was out at `end`; `toneStart` as in FrameTimings::frameShown.
  void showEnded(Cycles end, std::optional<Cycles> toneStart);
  // The picture the game has presented last, if any: what F12 saves.
  std::optional<Screen> latestScreen();
  bool gameEnded();

  // From the game's thread.
  //
  // Appends the keys delivered since; throws ProgramStopped once the game is to stop.
  void collectKeys(KeyQueue& keys);
  // A picture to show once it is due: see PicturePacer::hold.
  void hold(const Screen& screen, Cycles due, std::optional<Cycles> toneStart);
  // The newest picture held or shown, as PicturePacer::newestRevision.
  std::optional<std::uint64_t> newestRevision();
  // Sleeps until the deadline, or without one until woken: keys or a stop end it early.
  void sleepUntil(std::optional<Cycles> deadline);
  // The game's run is over, however it ended.
  void gameEnds();

  // Runs `report` on the timings, if there are any, one thread at a time.
  void reportTimings(const std::function<void(FrameTimings&)>& report);

 private:
  bool gameHasWork() const { return !keys_.empty() || stopped_; }

  std::mutex mutex_;
  std::condition_variable gameWakes_;
  FrameTimings* timings_;
  std::function<void()> wakeWindow_;
  PicturePacer pacer_;
  KeyQueue keys_;
  std::optional<Screen> latestScreen_;
  bool stopped_ = false;
  bool gameEnded_ = false;
};

}  // namespace zeltivor::sdl
