#include "records/paced_replay.h"

#include <algorithm>

#include "records/record_replay.h"

namespace zeltivor::records {

PacedReplay::PacedReplay(Platform& frontEnd, RecordReplay& replay, Cycles pause)
    : frontEnd_(frontEnd), replay_(replay), pause_(pause) {}

void PacedReplay::pumpEvents(KeyQueue& keys) {
  if (!replay_.faithful()) return frontEnd_.pumpEvents(keys);
  takeViewerKeys();
  if (!replay_.hasKey()) return;
  if (!dueAt_) dueAt_ = now() + pause_;
  if (stepsAsked_ > 0 || (!paused_ && now() >= *dueAt_)) {
    keys.push_back(*replay_.takeKey());
    dueAt_.reset();
    stepsAsked_ = std::max(stepsAsked_ - 1, 0);
  }
}

void PacedReplay::sleepUntil(std::optional<Cycles> deadline) {
  std::optional<Cycles> wakeAt = deadline;
  if (dueAt_ && !paused_) wakeAt = deadline ? std::min(*deadline, *dueAt_) : *dueAt_;
  frontEnd_.sleepUntil(wakeAt);
}

void PacedReplay::takeViewerKeys() {
  KeyQueue viewer;
  frontEnd_.pumpEvents(viewer);
  for (const Key& key : viewer) {
    if (!paused_) {
      paused_ = true;
    } else if (key == KeyText::Enter) {
      paused_ = false;
      dueAt_ = now() + pause_;
    } else {
      ++stepsAsked_;
    }
  }
}

}  // namespace zeltivor::records
