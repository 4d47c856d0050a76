/*
 * Plays both sides of the mailbox between a game and its window. Keys and a stop go to the game
 * and end its sleep; held pictures and the game's end go to the window, whose wakes are counted
 * through the callback. Where a sleep has no deadline, a second thread stands for the window and
 * the test's own thread for the game.
 */
#include "platform/sdl/window_mailbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock/wall_clock.h"
#include "services/platform.h"

namespace zeltivor::sdl {
namespace {

constexpr Cycles Refresh = TimerHz / 60;

class WindowMailboxTest : public ::testing::Test {
 protected:
  // Stands before the mailbox because its callback counts here: members are destroyed in reverse
  // order, so the counter outlives the mailbox.
  std::atomic<int> windowWakes{0};
  WindowMailbox mailbox{Refresh, nullptr, [this] { ++windowWakes; }};
};

TEST_F(WindowMailboxTest, KeysDeliveredWakeASleepingGameAndArriveInOrder) {
  // The keys may come before the sleep starts or during it; the test passes in both orders only if
  // keys already delivered also end a sleep.
  std::thread window([this] { mailbox.deliverKeys({"a", "b"}, wallClockNow()); });
  mailbox.sleepUntil(std::nullopt);  // would sleep for ever without the keys
  window.join();
  // The key already in the queue shows that collecting appends and does not replace.
  KeyQueue keys{"x"};
  mailbox.collectKeys(keys);
  EXPECT_EQ(keys, (KeyQueue{"x", "a", "b"}));
  KeyQueue none;
  mailbox.collectKeys(none);
  EXPECT_TRUE(none.empty()) << "keys are handed over once";
}

TEST_F(WindowMailboxTest, AStopWakesTheGameAndEndsItAtItsNextLookAtTheKeys) {
  // These keys are collected before the sleep, so that only the stop is left to end it.
  mailbox.deliverKeys({"a"}, wallClockNow());
  KeyQueue keys;
  mailbox.collectKeys(keys);
  std::thread window([this] { mailbox.stopGame(); });
  mailbox.sleepUntil(std::nullopt);
  window.join();
  EXPECT_THROW(mailbox.collectKeys(keys), ProgramStopped);
  // Once stopped, a sleep no longer sleeps at all.
  mailbox.sleepUntil(wallClockNow() + 60 * TimerHz);
  EXPECT_THROW(mailbox.collectKeys(keys), ProgramStopped);
}

TEST_F(WindowMailboxTest, ASleepWithoutKeysLastsUntilItsDeadline) {
  const Cycles deadline = wallClockNow() + cyclesFromMilliseconds(5);
  mailbox.sleepUntil(deadline);
  EXPECT_GE(wallClockNow(), deadline);
}

TEST_F(WindowMailboxTest, APictureHeldWakesTheWindowAndIsShownWhenDue) {
  Screen screen;
  screen.enterGraphicsMode();
  const Cycles now = wallClockNow();
  mailbox.hold(screen, now + Refresh, cyclesFromMilliseconds(3));
  EXPECT_EQ(windowWakes, 1);
  EXPECT_EQ(mailbox.newestRevision(), screen.revision());
  EXPECT_EQ(mailbox.nextShowTime(), now + Refresh);
  // The time is passed in, so the picture counts as due without the test waiting a refresh for it.
  const auto shown = mailbox.takeShow(now + Refresh);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->revision, screen.revision());
  EXPECT_EQ(shown->toneStart, cyclesFromMilliseconds(3));
  EXPECT_FALSE(mailbox.nextShowTime().has_value());
}

TEST_F(WindowMailboxTest, TheLatestScreenIsTheOnePresentedLast) {
  EXPECT_FALSE(mailbox.latestScreen().has_value());
  Screen screen;
  screen.enterGraphicsMode();
  mailbox.hold(screen, wallClockNow(), std::nullopt);
  screen.printText("A");
  mailbox.hold(screen, wallClockNow(), std::nullopt);
  const std::optional<Screen> latest = mailbox.latestScreen();
  ASSERT_TRUE(latest.has_value());
  EXPECT_EQ(latest->revision(), screen.revision());
  EXPECT_EQ(latest->picture(), screen.picture());
}

TEST_F(WindowMailboxTest, TheGameEndingWakesTheWindow) {
  EXPECT_FALSE(mailbox.gameEnded());
  mailbox.gameEnds();
  EXPECT_TRUE(mailbox.gameEnded());
  EXPECT_EQ(windowWakes, 1);
}

}  // namespace
}  // namespace zeltivor::sdl
