#pragma once

#include <optional>
#include <ostream>

#include "services/timeline.h"

namespace zeltivor {

// Whether the user asked for the figures below (ZELTIVOR_REPORT_TIMINGS is set).
bool frameTimingsRequested();

// What showing pictures and sounding tones cost a front end, one line a figure, written as it
// is known: "timing: first picture N ms after start", "timing: key to picture N ms" (from a key
// to the next picture out), "timing: frame shown at N ms" (every picture), "timing: key to first
// sample N ms" (from a key to the device getting the first sample of the sound it started) and
// "timing: sound behind picture N ms" (once a sound, the mean over its pictures of how long after
// a picture was out the device played the tone that began with it) and "timing: waiting for a
// key at N ms" (once a key wait, when it began for the player: what a script that types into
// the window waits for).
class FrameTimings {
 public:
  explicit FrameTimings(std::ostream& report) : report_(report) {}

  // Keys arrived at the given time; a picture and a sound are still owed to the earliest.
  void keysRead(Cycles at);
  // A picture was out at the given time since the program started; `toneStart` is where on
  // the timeline the tone that began with this picture starts, if one did.
  void frameShown(Cycles at, std::optional<Cycles> toneStart = std::nullopt);
  // A new sound, after silence, starts at this time on the speaker's timeline.
  void soundStarted(Cycles start);
  // The device got the first sample of the latest sound at `handedOver`, and plays it at `heard`.
  void soundBeganOnDevice(Cycles handedOver, Cycles heard);
  // The game waits for a key since `at`: the keys before it are done with, and so is the sound.
  // Told again while it waits, it reports nothing more.
  void keyWaitBegins(Cycles at);

 private:
  void reportSoundBehindPicture();

  std::ostream& report_;
  std::optional<Cycles> keyReadAt_;
  std::optional<Cycles> keyOwedSoundAt_;
  bool firstFrameShown_ = false;
  bool keyWaitReported_ = false;
  // The sound that sounds: where it starts on the timeline and, once the device has it, how
  // far behind the timeline it is heard.
  std::optional<Cycles> soundStart_;
  std::optional<Cycles> soundHeardBehind_;
  // Over the pictures of the sound: the sum of how far each one's tone starts after it was out.
  Cycles toneAfterPictureSum_ = 0;
  int picturesWithTones_ = 0;
};

}  // namespace zeltivor
