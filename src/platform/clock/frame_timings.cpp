#include "platform/clock/frame_timings.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace zeltivor {

namespace {

// To the microsecond however long the program has run.
std::string milliseconds(Cycles duration) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.3f", static_cast<double>(duration) * 1000.0 / TimerHz);
  return text.data();
}

}  // namespace

bool frameTimingsRequested() {
  return std::getenv("ZELTIVOR_REPORT_TIMINGS") != nullptr;
}

void FrameTimings::keysRead(Cycles at) {
  keyWaitReported_ = false;
  if (!keyReadAt_) keyReadAt_ = at;
  if (!keyOwedSoundAt_) keyOwedSoundAt_ = at;
}

void FrameTimings::frameShown(Cycles at, std::optional<Cycles> toneStart) {
  if (!firstFrameShown_) {
    report_ << "timing: first picture " << milliseconds(at) << " ms after start\n";
    firstFrameShown_ = true;
  }
  if (keyReadAt_) {
    report_ << "timing: key to picture " << milliseconds(at - *keyReadAt_) << " ms\n";
    keyReadAt_.reset();
  }
  report_ << "timing: frame shown at " << milliseconds(at) << " ms\n";
  if (toneStart && soundStart_) {
    toneAfterPictureSum_ += *toneStart - at;
    ++picturesWithTones_;
  }
}

void FrameTimings::soundStarted(Cycles start) {
  reportSoundBehindPicture();
  soundStart_ = start;
}

void FrameTimings::soundBeganOnDevice(Cycles handedOver, Cycles heard) {
  if (keyOwedSoundAt_) {
    report_ << "timing: key to first sample " << milliseconds(handedOver - *keyOwedSoundAt_)
            << " ms\n";
    keyOwedSoundAt_.reset();
  }
  if (soundStart_) soundHeardBehind_ = heard - *soundStart_;
}

void FrameTimings::keyWaitBegins(Cycles at) {
  keyOwedSoundAt_.reset();
  reportSoundBehindPicture();
  if (std::exchange(keyWaitReported_, true)) return;
  report_ << "timing: waiting for a key at " << milliseconds(at) << " ms\n";
}

void FrameTimings::reportSoundBehindPicture() {
  if (soundHeardBehind_ && picturesWithTones_ > 0) {
    const Cycles behind = *soundHeardBehind_ + toneAfterPictureSum_ / picturesWithTones_;
    report_ << "timing: sound behind picture " << milliseconds(behind) << " ms\n";
  }
  soundStart_.reset();
  soundHeardBehind_.reset();
  toneAfterPictureSum_ = 0;
  picturesWithTones_ = 0;
}

}  // namespace zeltivor
