#include <emscripten.h>
#include <emscripten/html5.h>

#include <optional>
#include <utility>

#include "game/zeltivor_run.h"
#include "platform/pacing/wall_clock_stepper.h"
#include "platform/web/key_translation.h"
#include "platform/web/web_platform.h"
#include "services/keys.h"

// The page's script is told when to step the game next, in milliseconds on the page's clock;
// a negative time: only a key moves it on.
EM_JS(void, pageStepAt, (double milliseconds), { Module.page.stepAt(milliseconds); });

namespace {

constexpr double CyclesPerMillisecond = static_cast<double>(zeltivor::TimerHz) / 1000.0;

// The game in the page, stepped by the browser's event loop: on every key and at every time
// the game or a picture waits for. It lives as long as the page.
struct Page {
  Page() { observers.add(&platform); }

  zeltivor::web::WebPlatform platform{[this] { return run.now(); }};
  // The page hears of key waits and text rows.
  zeltivor::RunObservers observers;
  zeltivor::ZeltivorRun run{platform, &observers};
  zeltivor::WallClockStepper stepper{run, platform.lead()};
};

Page* page = nullptr;

void step(zeltivor::KeyQueue typed) {
  const zeltivor::Cycles now = zeltivor::web::pageNow();
  page->stepper.step(now, std::move(typed));
  const auto next = zeltivor::earliest(page->stepper.nextStepAt(), page->platform.paintDue(now));
  pageStepAt(page->stepper.waiting().over || !next
                 ? -1.0
                 : static_cast<double>(*next) / CyclesPerMillisecond);
}

void type(zeltivor::Key key) {
  if (page == nullptr) return;
  zeltivor::KeyQueue typed;
  typed.push_back(std::move(key));
  step(std::move(typed));
}

EM_BOOL onKeyDown(int /*eventType*/, const EmscriptenKeyboardEvent* event, void* /*userData*/) {
  const zeltivor::web::KeyPress press{event->key, event->code, event->ctrlKey != 0,
                                      event->altKey != 0, event->metaKey != 0};
  auto key = zeltivor::web::keyForKeyPress(press);
  if (!key) return EM_FALSE;
  type(std::move(*key));
  // Handled: the browser's own use of the key (scrolling, finding, going back) is suppressed.
  return EM_TRUE;
}

}  // namespace

// The page's timer steps the game here.
extern "C" EMSCRIPTEN_KEEPALIVE void zeltivor_step() {
  if (page != nullptr) step({});
}

// The page's on-screen keys and clicks on the board type through here, as a keyboard would.
extern "C" EMSCRIPTEN_KEEPALIVE void zeltivor_type_character(int character) {
  type(zeltivor::ordinaryKey(static_cast<char>(character)));
}

extern "C" EMSCRIPTEN_KEEPALIVE void zeltivor_click(int pictureX) {
  if (auto key = zeltivor::web::keyForClickAt(pictureX)) type(std::move(*key));
}

int main() {
  page = new Page;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onKeyDown);
  step({});
  return 0;
}
