#include "records/paced_replay.h"

#include <algorithm>

#include "records/record_replay.h"

namespace zeltivor::records {

PacedReplay::PacedReplay(RecordReplay& replay, Cycles pause) : replay_(replay), pause_(pause) {}

std::optional<Cycles> PacedReplay::nextKeyAt(Cycles now) {
  if (!replay_.hasKey()) return std::nullopt;
  // The pause is counted from the first look at a wait's key, as the wait begins.
  if (!dueAt_) dueAt_ = now + pause_;
  if (stepsAsked_ > 0) return now;
  if (paused_) return std::nullopt;
  return *dueAt_;
}

Key PacedReplay::takeKey() {
  dueAt_.reset();
  stepsAsked_ = std::max(stepsAsked_ - 1, 0);
  return replay_.takeKey().value_or(Key{});
}

bool PacedReplay::steer(const Key& key, Cycles now) {
  if (!replay_.faithful()) return false;
  if (!paused_) {
    paused_ = true;
  } else if (key == KeyText::Enter) {
    paused_ = false;
    dueAt_ = now + pause_;
  } else {
    ++stepsAsked_;
  }
  return true;
}

std::optional<std::uint32_t> PacedReplay::randomStart() const {
  return replay_.randomStart();
}

}  // namespace zeltivor::records
