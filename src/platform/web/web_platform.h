#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/pacing/picture_pacer.h"
#include "platform/pacing/sound_sync.h"
#include "services/platform.h"
#include "services/run_observer.h"

namespace zeltivor::web {

// Where the game's output goes in a browser page: the page's script paints the canvas and
// sounds the tones through its worklet. Pictures are held until they are due, each seen as its
// sound is heard. Times are the run's timeline, in timer cycles, which begins at `origin` on the
// page's clock: a run started after the page loaded counts from its own start, so that it does
// not run through the time before it at once. `questionWaits` tells, as a key wait begins,
// whether the game asks a yes-or-no question there, which the page offers buttons for.
class WebPlatform final : public Platform, public RunObserver {
 public:
  WebPlatform(Cycles origin, std::function<bool()> questionWaits);

  void present(const Screen& screen, Cycles at) override;
  void startTone(const Tone& tone) override;
  void stopTones(Cycles at) override;

  void keyWaitBegins(const Screen& screen) override;
  void keyTaken(const Key& key) override;
  void programEnds(const Screen& screen) override;

  // The page's clock now, on the run's timeline.
  Cycles now() const;
  // A time of the run's timeline in milliseconds on the page's clock.
  double pageMilliseconds(Cycles at) const;
  // A time in milliseconds on the page's clock, on the run's timeline.
  Cycles runTime(double pageMilliseconds) const;
  // Paints the picture due by now, if one is; tells when the next will be due.
  std::optional<Cycles> paintDue(Cycles now);

 private:
  void paint(const Picture& picture, int palette, bool beginsSound, Cycles due);

  Cycles origin_;
  SoundSync sync_;
  PicturePacer pacer_;
  const Screen* screen_ = nullptr;
  // The picture that a sound began with, until it is painted.
  std::optional<std::uint64_t> soundPicture_;
  std::function<bool()> questionWaits_;
  // A key wait has begun whose picture is not painted yet.
  bool keyWaitUnseen_ = false;
  // Whether that key wait, or the one the page was told of last, asks a question.
  bool question_ = false;
};

// The page's clock, in timer cycles.
Cycles pageNow();

}  // namespace zeltivor::web
