#include "platform/sdl/window_event_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "game/run_watcher.h"
#include "game/zeltivor_run.h"
#include "platform/clock/wall_clock.h"
#include "platform/pacing/real_time_loop.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/window_platform.h"
#include "support/file_size_limit.h"
#include "support/private_folder.h"

namespace zeltivor::sdl {
namespace {

namespace fs = std::filesystem;

constexpr Cycles Refresh = TimerHz / 60;

// A window on SDL's dummy video driver: real events and a real renderer, shown to no one.
class WindowEventLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    auto opened = SdlWindow::open({});
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<SdlWindow>>(opened))
        << std::get<std::string>(opened);
    window = std::move(std::get<std::unique_ptr<SdlWindow>>(opened));
  }
  void TearDown() override {
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  static void pushText(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    push(event);
  }
  static void pushQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
  }
  static void pushKeyPress(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE) {
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.state = SDL_PRESSED;
    press.key.keysym.sym = key;
    press.key.keysym.scancode = scancode;
    press.key.keysym.mod = modifiers;
    push(press);
  }
  // A click in the window, at a point given as a fraction of its size.
  void pushClick(double acrossWindow, double downWindow, Uint8 button = SDL_BUTTON_LEFT) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(SDL_GetWindowFromID(window->id()), &width, &height);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.windowID = window->id();
    click.button.button = button;
    click.button.state = SDL_PRESSED;
    click.button.clicks = 1;
    click.button.x = static_cast<Sint32>(acrossWindow * (width - 1));
    click.button.y = static_cast<Sint32>(downWindow * (height - 1));
    push(click);
  }

  std::unique_ptr<SdlWindow> window;
  std::ostringstream diagnostics;
};

// The window's loop as the run's host, which gives up after a while: a loop that never ends
// fails the test instead of hanging it.
class GuardedHost final : public RealTimeHost {
 public:
  explicit GuardedHost(WindowEventLoop& loop)
      : loop_(loop), giveUpAt_(wallClockNow() + 30 * TimerHz) {}

  Input waitForInput(std::optional<Cycles> until, std::size_t room) override {
    return loop_.waitForInput(until ? std::min(*until, giveUpAt_) : giveUpAt_, room);
  }
  bool stopRequested() const override {
    if (wallClockNow() < giveUpAt_) return loop_.stopRequested();
    gaveUp = true;
    return true;
  }
  std::optional<Cycles> showDue() override { return loop_.showDue(); }
  void keyWaitBegins() override { loop_.keyWaitBegins(); }

  mutable bool gaveUp = false;

 private:
  WindowEventLoop& loop_;
  Cycles giveUpAt_;
};

// Hears of the keys the game takes, and closes the window once it has taken so many.
class KeyTaker final : public RunWatcher {
 public:
  explicit KeyTaker(std::size_t closeAfter) : closeAfter_(closeAfter) {}
  void attach(const GameView& /*game*/) override {}
  void keyTaken(const Key& key) override {
    taken.push_back(key);
    if (taken.size() == closeAfter_) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  }
  std::vector<Key> taken;

 private:
  std::size_t closeAfter_;
};

// Characters beyond ASCII in code page 437, as the original keyboard typed them.
TEST_F(WindowEventLoopTest, KeysTypedInTheWindowReachTheGame) {
  pushText("a");
  pushText("é7");
  WindowPlatform platform(nullptr, Refresh, nullptr);
  KeyTaker game(3);
  ZeltivorRun run(platform, &game);
  WindowEventLoop loop(*window, platform, run, nullptr, diagnostics);
  GuardedHost host(loop);
  playOnWallClock(run, platform.lead(), host);
  EXPECT_FALSE(host.gaveUp);
  EXPECT_EQ(game.taken, (std::vector<Key>{"a", "\x82", "7"}));
  EXPECT_EQ(run.state(), GameState::GameSetup) << "three title pages ended, one to go";
}

TEST_F(WindowEventLoopTest, ClosingTheWindowEndsTheRun) {
  pushQuit();
  WindowPlatform platform(nullptr, Refresh, nullptr);
  ZeltivorRun run(platform);
  WindowEventLoop loop(*window, platform, run, nullptr, diagnostics);
  GuardedHost host(loop);
  playOnWallClock(run, platform.lead(), host);
  EXPECT_FALSE(host.gaveUp);
  EXPECT_TRUE(loop.stopRequested());
  EXPECT_FALSE(run.end().has_value()) << "stopped from outside, not ended by itself";
}

// A watcher that breaks at the first key wait.
class BrokenWatcher final : public RunWatcher {
 public:
  void attach(const GameView& /*game*/) override {}
  void keyWaitBegins(const Screen& /*screen*/) override { throw std::runtime_error("broken"); }
};

TEST_F(WindowEventLoopTest, WhatTheGameThrowsComesOutOfTheLoop) {
  WindowPlatform platform(nullptr, Refresh, nullptr);
  BrokenWatcher broken;
  ZeltivorRun run(platform, &broken);
  WindowEventLoop loop(*window, platform, run, nullptr, diagnostics);
  GuardedHost host(loop);
  EXPECT_THROW(playOnWallClock(run, platform.lead(), host), std::runtime_error);
}

TEST_F(WindowEventLoopTest, APicturePresentedIsShownWhenItIsDue) {
  std::ostringstream report;
  FrameTimings timings(report);
  WindowPlatform platform(nullptr, Refresh, &timings);
  ZeltivorRun run(platform);
  Screen screen;
  screen.enterGraphicsMode();
  WindowEventLoop loop(*window, platform, run, &timings, diagnostics);
  const Cycles due = wallClockNow() + cyclesFromMilliseconds(100);
  platform.present(screen, due);
  EXPECT_EQ(loop.showDue(), due) << "held until it is due";
  EXPECT_EQ(report.str(), "");
  // Done once the window has shown it; a stuck window fails the test, not hangs it.
  const Cycles giveUp = wallClockNow() + 30 * TimerHz;
  for (std::optional<Cycles> next = due; next && wallClockNow() < giveUp; next = loop.showDue()) {
    loop.waitForInput(next, KeysHeldAhead);
  }
  EXPECT_GE(wallClockNow(), due);
  EXPECT_EQ(platform.pacer().nextShowTime(), std::nullopt) << "nothing left to show";
  EXPECT_NE(report.str().find("timing: first picture"), std::string::npos) << report.str();
}

// Points the pictures folder at a private folder for as long as it lives.
class PicturesFolder {
 public:
  PicturesFolder() {
    if (const char* previous = std::getenv("XDG_PICTURES_DIR")) previous_ = previous;
    setenv("XDG_PICTURES_DIR", folder_.path().c_str(), 1);
  }
  ~PicturesFolder() {
    if (previous_) {
      setenv("XDG_PICTURES_DIR", previous_->c_str(), 1);
    } else {
      unsetenv("XDG_PICTURES_DIR");
    }
  }
  PicturesFolder(const PicturesFolder&) = delete;
  PicturesFolder& operator=(const PicturesFolder&) = delete;

  std::size_t pictures() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()));
  }

 private:
  testing::PrivateFolder folder_{"window-pictures"};
  std::optional<std::string> previous_;
};

// The loop on its own, for the keys that belong to the window.
class WindowKeysTest : public WindowEventLoopTest {
 protected:
  void SetUp() override {
    WindowEventLoopTest::SetUp();
    if (window) loop.emplace(*window, platform, run, nullptr, diagnostics);
  }
  void TearDown() override {
    loop.reset();
    WindowEventLoopTest::TearDown();
  }

  WindowPlatform platform{nullptr, Refresh, nullptr};
  ZeltivorRun run{platform};  // never stepped: at its start, before the first title page
  std::optional<WindowEventLoop> loop;
};

TEST_F(WindowKeysTest, F12SavesThePictureAndNeverReachesTheGame) {
  const PicturesFolder pictures;
  pushKeyPress(SDLK_F12, SDL_SCANCODE_F12);
  const RealTimeHost::Input input = loop->waitForInput(wallClockNow(), KeysHeldAhead);
  EXPECT_TRUE(input.typed.empty());
  EXPECT_EQ(diagnostics.str().rfind("zeltivor: saved the picture as ", 0), 0u) << diagnostics.str();
  EXPECT_EQ(pictures.pictures(), 1u);
}

TEST_F(WindowKeysTest, APictureF12CannotSaveIsReportedAndTheWindowGoesOn) {
  const PicturesFolder pictures;
  pushKeyPress(SDLK_F12, SDL_SCANCODE_F12);
  pushText("5");
  RealTimeHost::Input input;
  {
    const testing::FileSizeLimit full(100);
    input = loop->waitForInput(wallClockNow(), KeysHeldAhead);
  }
  EXPECT_EQ(input.typed, KeyQueue{"5"});
  const std::string said = diagnostics.str();
  EXPECT_EQ(said.rfind("zeltivor: picture not saved: ", 0), 0u) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(pictures.pictures(), 0u) << "no part of a picture is left";
  EXPECT_FALSE(loop->stopRequested());
}

// Alt+Enter is the window's: it switches fullscreen, tells whoever keeps the setting the new
// state, and never reaches the game.
TEST_F(WindowEventLoopTest, AltEnterSwitchesFullscreenAndTellsTheNewState) {
  WindowPlatform platform(nullptr, Refresh, nullptr);
  const ZeltivorRun run(platform);
  std::vector<bool> told;
  WindowEventLoop loop(*window, platform, run, nullptr, diagnostics,
                       [&told](bool fullscreen) { told.push_back(fullscreen); });
  pushKeyPress(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
  pushKeyPress(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT);
  pushKeyPress(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
  const RealTimeHost::Input input = loop.waitForInput(wallClockNow(), KeysHeldAhead);
  EXPECT_TRUE(input.typed.empty());
  EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(diagnostics.str(), "");
}

TEST_F(WindowKeysTest, CtrlQEndsTheRunAndNeverReachesTheGame) {
  pushText("5");
  pushKeyPress(SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL);
  const RealTimeHost::Input input = loop->waitForInput(wallClockNow(), KeysHeldAhead);
  EXPECT_EQ(input.typed, KeyQueue{"5"});
  EXPECT_TRUE(loop->stopRequested());
}

// The picture fills the window and is centred in it whatever its size: its middle lies over
// column 5, its bottom row is the status line.
TEST_F(WindowKeysTest, ALeftClickTypesTheKeyOfWhatItPointsAt) {
  pushClick(0.5, 0.5);
  pushClick(0.5, 1.0);
  pushClick(0.5, 0.5, SDL_BUTTON_RIGHT);
  pushClick(0.02, 0.5);  // left of the board
  const RealTimeHost::Input input = loop->waitForInput(wallClockNow(), KeysHeldAhead);
  ASSERT_EQ(run.state(), GameState::GameSetup);
  EXPECT_EQ(input.typed, (KeyQueue{"5", " "}));
  EXPECT_FALSE(loop->stopRequested());
}

// A run on its own timeline, far behind the wall clock, brought to the first question; the
// loop shows every picture it drew, and with the last the overlay's answers.
class WindowQuestionTest : public WindowKeysTest {
 protected:
  void SetUp() override {
    WindowKeysTest::SetUp();
    if (!loop) return;
    run.advance(0, KeyQueue{"a", "b", "c", "d"});
    for (int step = 0; step < 1000 && run.state() != GameState::FirstMoverQuestion; ++step) {
      run.advance(run.now() + TimerHz);
    }
    ASSERT_EQ(run.state(), GameState::FirstMoverQuestion);
    std::optional<Cycles> nextShow = loop->showDue();
    for (int show = 0; show < 1000 && nextShow; ++show) {
      std::this_thread::sleep_until(wallClockTimeAt(*nextShow));
      nextShow = loop->showDue();
    }
    ASSERT_FALSE(nextShow) << "the window keeps wanting to show";
  }

  // A click at a point of the 320 x 200 picture, which fills the window.
  void pushClickOnPicture(int x, int y) { pushClick((x + 0.5) / 320, (y + 0.5) / 200); }
};

TEST_F(WindowQuestionTest, ClicksOnYesAndNoAnswerAndNothingElseOfThePictureDoes) {
  pushClickOnPicture(300, 88);   // yes
  pushClickOnPicture(138, 104);  // the board: no column at a question
  pushClickOnPicture(5, 196);    // the status line
  pushClickOnPicture(300, 112);  // no
  const RealTimeHost::Input input = loop->waitForInput(wallClockNow(), KeysHeldAhead);
  EXPECT_EQ(input.typed, (KeyQueue{"y", "n"}));
}

}  // namespace
}  // namespace zeltivor::sdl
