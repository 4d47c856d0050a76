#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>

#include "services/screen.h"
#include "services/timeline.h"

namespace zeltivor {

// When the window shows its pictures: at most one a display refresh, on a steady grid of
// refreshes while pictures keep coming, each no earlier than it is due and in the order drawn.
// Times are the wall clock's.
class PicturePacer {
 public:
  struct PendingPicture {
    std::uint64_t revision = 0;
    Picture picture{};
    int palette = 0;
    Cycles due = 0;
    std::optional<Cycles> toneStart;  // of the tone that began with it, if one did
  };

  explicit PicturePacer(Cycles refreshPeriod) : refreshPeriod_(refreshPeriod) {}

  // The screen revision of the newest picture held or shown, if any.
  std::optional<std::uint64_t> newestRevision() const;
  // A picture to show once it is due, and never before those held before it. Of more than
  // MostHeld pictures not yet shown the oldest goes: more than a run ahead of the clock draws,
  // so only a display that showed nothing for so long (a hidden window) loses any, and it
  // would show no more than the last of them anyway.
  void hold(PendingPicture picture);
  static constexpr std::size_t MostHeld = 128;
  // The window needs the shown picture drawn again.
  void redrawWanted() { redrawWanted_ = true; }
  // When the next show may be, if a picture or a redraw waits.
  std::optional<Cycles> nextShowTime() const;
  // A show that starts at `now`, no earlier than nextShowTime(): the latest picture due, which
  // replaces those before it, or none when only a redraw is wanted. The next refresh of the
  // grid follows from it.
  std::optional<PendingPicture> takeShow(Cycles now);
  // The show taken last was out at `end`. One that took longer than showing usually does moves
  // the next a refresh after it, so that two pictures are never out in one refresh.
  void showEnded(Cycles end);

 private:
  Cycles refreshPeriod_;
  // In the order drawn; a list, as a picture is large and a block of them would be larger.
  std::list<PendingPicture> held_;
  std::optional<std::uint64_t> shownRevision_;
  bool redrawWanted_ = false;
  Cycles nextRefresh_ = 0;
  Cycles showStart_ = 0;
  std::optional<Cycles> usualShowCost_;  // a recent low of how long a show takes
};

}  // namespace zeltivor
