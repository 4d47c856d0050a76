#include "platform/pacing/picture_pacer.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace zeltivor {

namespace {

// A show at most this late keeps to the grid; one later starts the grid anew from itself, so
// that the next picture never comes sooner than a refresh after it.
constexpr Cycles GridTolerance = cyclesFromMilliseconds(1);
// How much less than a refresh after the picture before one may be out: a show that took longer
// than usual by more than this moves the next, by no more than it must.
constexpr Cycles SpacingTolerance = cyclesFromMilliseconds(2);

}  // namespace

std::optional<std::uint64_t> PicturePacer::newestRevision() const {
  return held_.empty() ? shownRevision_ : held_.back().revision;
}

void PicturePacer::hold(PendingPicture picture) {
  if (!held_.empty()) picture.due = std::max(picture.due, held_.back().due);
  held_.push_back(std::move(picture));
  if (held_.size() > MostHeld) held_.pop_front();
}

std::optional<Cycles> PicturePacer::nextShowTime() const {
  std::optional<Cycles> wanted;
  if (redrawWanted_) {
    wanted = nextRefresh_;
  } else if (!held_.empty()) {
    wanted = held_.front().due;
  }
  if (!wanted) return std::nullopt;
  return std::max(*wanted, nextRefresh_);
}

std::optional<PicturePacer::PendingPicture> PicturePacer::takeShow(Cycles now) {
  redrawWanted_ = false;
  showStart_ = now;
  nextRefresh_ =
      now - nextRefresh_ <= GridTolerance ? nextRefresh_ + refreshPeriod_ : now + refreshPeriod_;
  const auto notDue = std::find_if(held_.begin(), held_.end(),
                                   [now](const PendingPicture& held) { return held.due > now; });
  if (notDue == held_.begin()) return std::nullopt;
  PendingPicture shown = std::move(*std::prev(notDue));
  held_.erase(held_.begin(), notDue);
  shownRevision_ = shown.revision;
  return shown;
}

void PicturePacer::showEnded(Cycles end) {
  const Cycles cost = end - showStart_;
  if (usualShowCost_) {
    nextRefresh_ =
        std::max(nextRefresh_, end - *usualShowCost_ + refreshPeriod_ - SpacingTolerance);
  }
  // Quicker shows are learnt at once, slower ones (a larger window) over a few shows.
  usualShowCost_ =
      usualShowCost_ ? std::min(cost, *usualShowCost_ + (cost - *usualShowCost_) / 8) : cost;
}

}  // namespace zeltivor
