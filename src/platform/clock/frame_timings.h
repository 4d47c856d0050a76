#pragma once

#include <optional>
#include <ostream>

#include "services/timeline.h"

namespace zeltivor {

// Whether the user asked for the figures below (ZELTIVOR_REPORT_TIMINGS is set).
bool frameTimingsRequested();

// What showing pictures costs a front end: when the first picture was out, and how long after
// a key arrived the next picture was out. One line a figure, written as it is known:
// "timing: first picture N ms after start", "timing: key to picture N ms".
class FrameTimings {
 public:
  explicit FrameTimings(std::ostream& report) : report_(report) {}

  // Keys arrived at the given time; a picture is still owed to the earliest of them.
  void keysRead(Cycles at);
  // A picture was out at the given time since the program started.
  void frameShown(Cycles at);

 private:
  std::ostream& report_;
  std::optional<Cycles> keyReadAt_;
  bool firstFrameShown_ = false;
};

}  // namespace zeltivor
