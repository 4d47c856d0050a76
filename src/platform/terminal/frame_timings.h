#pragma once

#include <optional>
#include <sstream>
#include <string>

#include "services/timeline.h"

namespace zeltivor {

// What showing pictures in the terminal costs: when the first frame was out, and how long
// after a key was read the next frame was out. The lines are kept until the terminal is given
// back, so that writing them cannot garble the picture.
class FrameTimings {
 public:
  // Keys read at the given time; a frame is still owed to the earliest of them.
  void keysRead(Cycles at);
  // A frame written to the terminal, done at the given time since the program started.
  void frameShown(Cycles at);

  // One line a figure: "timing: first picture N ms after start", "timing: key to picture N ms".
  std::string report() const { return report_.str(); }

 private:
  std::ostringstream report_;
  std::optional<Cycles> keyReadAt_;
  bool firstFrameShown_ = false;
};

}  // namespace zeltivor
