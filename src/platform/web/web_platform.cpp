#include "platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <cmath>
#include <utility>

#include "platform/web/key_translation.h"
#include "services/palette.h"
#include "services/screen.h"

// The page's script (site.js) provides Module.page; these are the only calls into it.
EM_JS(void, pagePaint, (const std::uint8_t* picture, int pixels, const std::uint32_t* colours), {
  Module.page.paint(HEAPU8.subarray(picture, picture + pixels),
                    HEAPU32.subarray(colours >> 2, (colours >> 2) + 4));
});
EM_JS(void, pageSleep, (double milliseconds),
      { Asyncify.handleSleep(function(wakeUp) { Module.page.sleep(milliseconds, wakeUp); }); });
EM_JS(void, pageWake, (), { Module.page.wake(); });
EM_JS(void, pageTone, (double start, int frequencyHz, double duration),
      { Module.page.tone(start, frequencyHz, duration); });
EM_JS(void, pageStopTones, (), { Module.page.stopTones(); });
EM_JS(double, pageSpeakerLead, (), { return Module.page.speakerLead(); });
EM_JS(void, pageKeyWait, (), { Module.page.keyWait(); });
EM_JS(void, pageTextRow, (int row, const char* text),
      { Module.page.textRow(row, UTF8ToString(text)); });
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

EM_BOOL onKeyDown(int /*eventType*/, const EmscriptenKeyboardEvent* event, void* userData) {
  const KeyPress press{event->key, event->code, event->ctrlKey != 0, event->altKey != 0,
                       event->metaKey != 0};
  auto key = keyForKeyPress(press);
  if (!key) return EM_FALSE;
  static_cast<WebPlatform*>(userData)->type(std::move(*key));
  // Handled: the browser's own use of the key (scrolling, finding, going back) is suppressed.
  return EM_TRUE;
}

}  // namespace

WebPlatform::WebPlatform() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, onKeyDown);
}

Cycles WebPlatform::now() {
  return static_cast<Cycles>(std::floor(emscripten_get_now() * CyclesPerMillisecond));
}

void WebPlatform::pumpEvents(KeyQueue& keys) {
  while (!typed_.empty()) {
    keys.push_back(std::move(typed_.front()));
    typed_.pop_front();
  }
}

void WebPlatform::present(const Screen& screen) {
  if (shownRevision_ == screen.revision()) return;
  const auto colours = canvasColours(screen.palette());
  pagePaint(screen.picture().data(), static_cast<int>(screen.picture().size()), colours.data());
  shownRevision_ = screen.revision();
}

void WebPlatform::sleepUntil(std::optional<Cycles> deadline) {
  if (!typed_.empty()) return;
  // A negative time waits for a key alone.
  const double milliseconds =
      deadline ? std::max(0.0, static_cast<double>(*deadline - now()) / CyclesPerMillisecond)
               : -1.0;
  pageSleep(milliseconds);
}

void WebPlatform::startTone(const Tone& tone) {
  pageTone(static_cast<double>(tone.start), tone.frequencyHz, static_cast<double>(tone.duration));
}

Cycles WebPlatform::toneJoinWindow() {
  return static_cast<Cycles>(pageSpeakerLead() * CyclesPerMillisecond);
}

void WebPlatform::stopTones() {
  pageStopTones();
}

void WebPlatform::keyWaitBegins(const Screen& /*screen*/) {
  pageKeyWait();
}

void WebPlatform::textRowChanged(int row, const Screen& screen) {
  if (row == 1 || row == StatusLineRow) pageTextRow(row, screen.rowText(row).c_str());
}

void WebPlatform::programEnds(const Screen& screen) {
  present(screen);
  pageEnded();
}

void WebPlatform::type(Key key) {
  typed_.push_back(std::move(key));
  pageWake();
}

}  // namespace zeltivor::web
