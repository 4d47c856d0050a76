#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <array>
#include <cmath>
#include <utility>

#include "services/palette.h"
#include "services/screen.h"

// The page's script (site.js) provides Module.page; these are the only calls into it.
// With the time on the page's clock at which the picture was due.
EM_JS(void, pagePaint,
      (const std::uint8_t* picture, int pixels, const std::uint32_t* colours, bool beginsSound,
       double dueMilliseconds),
      {
        Module.page.paint(HEAPU8.subarray(picture, picture + pixels),
                          HEAPU32.subarray(colours >> 2, (colours >> 2) + 4), beginsSound,
                          dueMilliseconds);
      });
EM_JS(void, pageTone, (double start, int frequencyHz, double duration),
      { Module.page.tone(start, frequencyHz, duration); });
EM_JS(void, pageStopTones, (double at), { Module.page.stopTones(at); });
EM_JS(double, pageSpeakerLead, (), { return Module.page.speakerLead(); });
// With whether the game asks yes or no, until a key answers it (pageAnswered).
EM_JS(void, pageKeyWait, (bool question), { Module.page.keyWait(question); });
EM_JS(void, pageAnswered, (), { Module.page.answered(); });
EM_JS(void, pageEnded, (), { Module.page.ended(); });

namespace zeltivor::web {

namespace {

constexpr double CyclesPerMillisecond = static_cast<double>(TimerHz) / 1000.0;

// The picture's colour indices as the canvas's RGBA pixels, which are little-endian words.
std::array<std::uint32_t, 4> canvasColours(int palette) {
  std::array<std::uint32_t, 4> colours{};
  for (std::size_t index = 0; index < colours.size(); ++index) {
    const Rgb& colour = PaletteColours[palette & 1][index];
    colours[index] = 0xFF000000u | std::uint32_t{colour.blue} << 16 |
                     std::uint32_t{colour.green} << 8 | colour.red;
  }
  return colours;
}

}  // namespace

Cycles pageNow() {
  return static_cast<Cycles>(std::floor(emscripten_get_now() * CyclesPerMillisecond));
}

WebPlatform::WebPlatform(Cycles origin, std::function<bool()> questionWaits)
    : origin_(origin),
      sync_(static_cast<Cycles>(pageSpeakerLead() * CyclesPerMillisecond)),
      // The browser paints at its own refreshes: pictures are only kept in order and on time.
      pacer_(0),
      questionWaits_(std::move(questionWaits)) {}

void WebPlatform::present(const Screen& screen, Cycles at) {
  screen_ = &screen;
  if (pacer_.newestRevision() == screen.revision()) return;
  const bool nothingHeld = !pacer_.nextShowTime();
  const Cycles due = sync_.showTime(at);
  pacer_.hold({screen.revision(), screen.picture(), screen.palette(), due, {}});
  // A picture that waits for no sound, and for no picture before it, is painted at once.
  if (nothingHeld && due == at) paintDue(due);
}

void WebPlatform::startTone(const Tone& tone) {
  // A new sound goes with the picture drawn before it was asked for.
  if (sync_.toneSounded(tone) && screen_ != nullptr) soundPicture_ = screen_->revision();
  pageTone(static_cast<double>(origin_ + tone.start), tone.frequencyHz,
           static_cast<double>(tone.duration));
}

void WebPlatform::stopTones(Cycles at) {
  sync_.tonesStopped();
  pageStopTones(static_cast<double>(origin_ + at));
}

Cycles WebPlatform::now() const {
  return pageNow() - origin_;
}

double WebPlatform::pageMilliseconds(Cycles at) const {
  return static_cast<double>(origin_ + at) / CyclesPerMillisecond;
}

Cycles WebPlatform::runTime(double pageMilliseconds) const {
  // Rounded, so that a time that pageMilliseconds gave comes back to the cycle.
  return static_cast<Cycles>(std::llround(pageMilliseconds * CyclesPerMillisecond)) - origin_;
}

std::optional<Cycles> WebPlatform::paintDue(Cycles now) {
  const std::optional<Cycles> due = pacer_.nextShowTime();
  if (!due || now < *due) return due;
  if (const auto picture = pacer_.takeShow(now)) {
    const bool beginsSound = soundPicture_ && picture->revision >= *soundPicture_;
    if (beginsSound) soundPicture_.reset();
    // Due when the first of the pictures it replaces was.
    paint(picture->picture, picture->palette, beginsSound, *due);
  }
  pacer_.showEnded(now);
  const std::optional<Cycles> next = pacer_.nextShowTime();
  if (keyWaitUnseen_ && !next) {
    keyWaitUnseen_ = false;
    pageKeyWait(question_);
  }
  return next;
}

void WebPlatform::keyWaitBegins(const Screen& /*screen*/) {
  question_ = questionWaits_();
  // The page learns of a key wait once its picture is on the canvas.
  if (pacer_.nextShowTime()) {
    keyWaitUnseen_ = true;
  } else {
    pageKeyWait(question_);
  }
}

void WebPlatform::keyTaken(const Key& /*key*/) {
  // Any key answers a question; its buttons go at once, before the next key wait is seen.
  if (!question_) return;
  question_ = false;
  pageAnswered();
}

void WebPlatform::programEnds(const Screen& screen) {
  // The program's last picture waits for nothing: the page shows it as it ends.
  paint(screen.picture(), screen.palette(), false, now());
  pageEnded();
}

void WebPlatform::paint(const Picture& picture, int palette, bool beginsSound, Cycles due) {
  const auto colours = canvasColours(palette);
  pagePaint(picture.data(), static_cast<int>(picture.size()), colours.data(), beginsSound,
            pageMilliseconds(due));
}

}  // namespace zeltivor::web
