#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "game/game_options.h"
#include "game/zeltivor_run.h"
#include "platform/pacing/wall_clock_stepper.h"
#include "platform/picture/picture_clicks.h"
#include "platform/speech/spoken_announcer.h"
#include "platform/web/key_translation.h"
#include "platform/web/web_platform.h"
#include "records/game_recorder.h"
#include "services/keys.h"

// The page's script is told when to step the game next, in milliseconds on the page's clock;
// a negative time: only a key moves it on.
EM_JS(void, pageStepAt, (double milliseconds), { Module.page.stepAt(milliseconds); });
// The page starts the game with the options it keeps for the player.
EM_JS(void, pageReady, (), { Module.page.ready(); });
EM_JS(void, pageRunStarted, (const char* opponent, bool markedCheckers),
      { Module.page.runStarted(UTF8ToString(opponent), markedCheckers); });
// A game is over: "win", "loss" or "tie" for the player, against that opponent.
EM_JS(void, pageGameFinished, (const char* opponent, const char* result),
      { Module.page.gameFinished(UTF8ToString(opponent), UTF8ToString(result)); });
// What a screen reader is to say, in the words that --speak says it.
EM_JS(void, pageSay, (const char* announcement), { Module.page.say(UTF8ToString(announcement)); });

namespace {

using zeltivor::records::Outcome;

const char* resultForPlayer(Outcome outcome) {
  switch (outcome) {
    case Outcome::HumanWins:
      return "win";
    case Outcome::ComputerWins:
      return "loss";
    case Outcome::Tie:
      break;
  }
  return "tie";
}

// The game in the page, stepped by the browser's event loop: on every key and at every time
// the game or a picture waits for. A new one replaces it when the player starts again.
struct Page {
  explicit Page(zeltivor::GameOptions chosen) : options(chosen) {
    pageRunStarted(opponent.c_str(), options.markedCheckers);
  }

  zeltivor::GameOptions options;
  std::string opponent{zeltivor::opponentName(options.opponent)};  // as the page names it
  zeltivor::web::WebPlatform platform{zeltivor::web::pageNow(),
                                      [this] { return zeltivor::waitsForAnAnswer(run.state()); }};
  // The page keeps no records, only each finished game's result.
  zeltivor::records::GameRecorder results{"", [] { return std::string(); },
                                          [this](const zeltivor::records::GameRecord& game) {
                                            pageGameFinished(opponent.c_str(),
                                                             resultForPlayer(game.result));
                                          }};
  zeltivor::speech::SpokenAnnouncer announcer{
      [](const std::string& announcement) { pageSay(announcement.c_str()); }};
  // The page hears of key waits; the results, of every move; the announcer, of what there is to
  // say. All are added before the run is made, which attaches its watchers. The announcer
  // first: what it has left to say at the end comes before the page's word that the program
  // has ended.
  zeltivor::RunObservers observers = [this] {
    zeltivor::RunObservers all;
    all.add(&announcer);
    all.add(&platform);
    all.add(&results);
    return all;
  }();
  zeltivor::ZeltivorRun run{platform, &observers, nullptr, options};
  zeltivor::WallClockStepper stepper{run};
};

Page* page = nullptr;

// Steps the run to now with the keys typed, and paints the pictures due by then, or by
// `paintBy` when that is later: the time a timer set a little early was meant for.
void step(zeltivor::KeyQueue typed, zeltivor::Cycles paintBy = 0) {
  const zeltivor::Cycles now = page->platform.now();
  page->stepper.step(now, std::move(typed));
  const auto next = zeltivor::earliest(page->stepper.nextStepAt(),
                                       page->platform.paintDue(std::max(now, paintBy)));
  pageStepAt(page->stepper.waiting().over || !next ? -1.0 : page->platform.pageMilliseconds(*next));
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

bool gameInProgress() {
  if (page == nullptr) return false;
  const zeltivor::GameState state = page->run.state();
  if (state != zeltivor::GameState::HumanTurn && state != zeltivor::GameState::ComputerTurn) {
    return false;
  }
  for (const int height : page->run.board().heights()) {
    if (height > 0) return true;
  }
  return false;
}

}  // namespace

// Starts the program afresh with these options, from its title page; the run before, if any,
// is given up.
extern "C" EMSCRIPTEN_KEEPALIVE void zeltivor_start(int strongOpponent, int markedCheckers) {
  delete page;
  page = nullptr;
  page = new Page({strongOpponent != 0 ? zeltivor::Opponent::Strong : zeltivor::Opponent::Classic,
                   markedCheckers != 0});
  step({});
}

// Whether starting afresh would give up a game with checkers on the board.
extern "C" EMSCRIPTEN_KEEPALIVE int zeltivor_game_in_progress() {
  return gameInProgress() ? 1 : 0;
}

// The page's timer steps the game here, at or just before the time on the page's clock that
// it was set for.
extern "C" EMSCRIPTEN_KEEPALIVE void zeltivor_step(double dueMilliseconds) {
  if (page != nullptr) step({}, page->platform.runTime(dueMilliseconds));
}

// The page's on-screen keys and clicks on the board type through here, as a keyboard would.
extern "C" EMSCRIPTEN_KEEPALIVE void zeltivor_type_character(int character) {
  type(zeltivor::ordinaryKey(static_cast<char>(character)));
}

extern "C" EMSCRIPTEN_KEEPALIVE void zeltivor_click(int pictureX) {
  if (auto key = zeltivor::keyForClickAt(pictureX)) type(std::move(*key));
}

int main() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onKeyDown);
  pageReady();
  return 0;
}
