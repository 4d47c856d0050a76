#include "platform/clock/frame_timings.h"

#include <cstdlib>

namespace zeltivor {

namespace {

double milliseconds(Cycles duration) {
  return static_cast<double>(duration) * 1000.0 / TimerHz;
}

}  // namespace

bool frameTimingsRequested() {
  return std::getenv("ZELTIVOR_REPORT_TIMINGS") != nullptr;
}

void FrameTimings::keysRead(Cycles at) {
  if (!keyReadAt_) keyReadAt_ = at;
}

void FrameTimings::frameShown(Cycles at) {
  if (!firstFrameShown_) {
    report_ << "timing: first picture " << milliseconds(at) << " ms after start\n";
    firstFrameShown_ = true;
  }
  if (keyReadAt_) {
    report_ << "timing: key to picture " << milliseconds(at - *keyReadAt_) << " ms\n";
    keyReadAt_.reset();
  }
}

}  // namespace zeltivor
