#include "platform/sdl/window_event_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "game/zeltivor_run.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/window_platform.h"

namespace zeltivor::sdl {
namespace {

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

  std::unique_ptr<SdlWindow> window;
  std::ostringstream diagnostics;
};

// Characters beyond ASCII in code page 437, as the original keyboard typed them.
TEST_F(WindowEventLoopTest, KeysTypedInTheWindowReachTheGameThread) {
  pushText("a");
  pushText("é7");
  KeyQueue keys;
  WindowEventLoop loop(*window, diagnostics);
  loop.run(nullptr, [&keys](WindowMailbox& mailbox) {
    WindowPlatform platform(mailbox, nullptr);
    for (;;) {
      platform.pumpEvents(keys);
      if (keys.size() >= 3) return;
      platform.sleepUntil(std::nullopt);
    }
  });
  EXPECT_EQ(keys, (KeyQueue{"a", "\x82", "7"}));
}

TEST_F(WindowEventLoopTest, ClosingTheWindowEndsTheGamesRun) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  std::optional<RunEnd> end;
  WindowEventLoop loop(*window, diagnostics);
  loop.run(nullptr, [&end](WindowMailbox& mailbox) {
    WindowPlatform platform(mailbox, nullptr);
    end = playZeltivor(platform);
  });
  ASSERT_TRUE(end.has_value()) << "the run came back";
  EXPECT_EQ(*end, RunEnd::Stopped);
}

TEST_F(WindowEventLoopTest, WhatTheGameThreadThrowsIsThrownOnceItHasEnded) {
  WindowEventLoop loop(*window, diagnostics);
  EXPECT_THROW(loop.run(nullptr, [](WindowMailbox&) { throw std::runtime_error("broken"); }),
               std::runtime_error);
}

TEST_F(WindowEventLoopTest, APicturePresentedIsShownByTheWindowThread) {
  std::ostringstream report;
  FrameTimings timings(report);
  WindowEventLoop loop(*window, diagnostics);
  loop.run(&timings, [](WindowMailbox& mailbox) {
    WindowPlatform platform(mailbox, nullptr);
    Screen screen;
    screen.enterGraphicsMode();
    platform.present(screen);
    // Done once the window has taken the picture; a stuck window fails the test, not hangs it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (mailbox.nextShowTime() && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  EXPECT_NE(report.str().find("timing: first picture"), std::string::npos) << report.str();
}

}  // namespace
}  // namespace zeltivor::sdl
