#include "platform/text/text_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/clock/wall_clock.h"

namespace zeltivor::text {
namespace {

// Text mode reading keys from a pipe that holds more than the game takes at once.
class TextInputTest : public ::testing::Test {
 protected:
  TextInputTest() {
    EXPECT_EQ(write(pipe_[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  }
  ~TextInputTest() override {
    close(pipe_[0]);
    close(pipe_[1]);
  }

  bool bytesLeftInPipe() const {
    pollfd ready{pipe_[0], POLLIN, 0};
    return poll(&ready, 1, 0) == 1;
  }

  // Column keys and arrows, the arrows' sequences cut by the rounds somewhere.
  const std::string typed = [] {
    std::string bytes;
    for (int i = 0; i < 2000; ++i) bytes += "4\x1b[A";
    return bytes;
  }();
  struct Pipe {
    Pipe() { EXPECT_EQ(pipe(ends), 0); }
    int ends[2] = {-1, -1};
    int operator[](int end) const { return ends[end]; }
  } pipe_;
  posix::TerminalSignals signals{-1};
  TextPlatform platform{pipe_[0], signals, nullptr};
};

TEST_F(TextInputTest, KeysAreReadNoFasterThanThereIsRoomAndNoneIsLost) {
  constexpr std::size_t Room = 7;
  KeyQueue keys;
  int calls = 0;
  while (keys.size() < 4000) {
    ASSERT_LT(++calls, 10000) << "keys went missing";
    const RealTimeHost::Input input = platform.waitForInput(wallClockNow(), Room);
    EXPECT_LE(input.typed.size(), Room);
    keys.insert(keys.end(), input.typed.begin(), input.typed.end());
  }
  ASSERT_EQ(keys.size(), 4000u);
  for (std::size_t i = 0; i < keys.size(); i += 2) {
    ASSERT_EQ(keys[i], "4") << i;
    ASSERT_EQ(keys[i + 1], extendedKey(ScanCode::Up)) << i;
  }
}

TEST_F(TextInputTest, WithoutRoomNothingIsReadAndTheBytesWaitInThePipe) {
  const RealTimeHost::Input input =
      platform.waitForInput(wallClockNow() + cyclesFromMilliseconds(20), 0);
  EXPECT_TRUE(input.typed.empty());
  EXPECT_FALSE(input.ended);
  EXPECT_TRUE(bytesLeftInPipe());
  EXPECT_FALSE(platform.stopRequested());
}

TEST_F(TextInputTest, ASignalStopsTheRunWhateverWaitsToBeRead) {
  for (const std::size_t room : {std::size_t{0}, KeysHeldAhead}) {
    TextPlatform fresh(pipe_[0], signals, nullptr);
    std::raise(SIGTERM);
    // Only the signal ends the wait before its time, long after the test would be done.
    const RealTimeHost::Input input = fresh.waitForInput(wallClockNow() + 60 * TimerHz, room);
    EXPECT_EQ(fresh.stopSignal(), SIGTERM) << room;
    EXPECT_TRUE(input.typed.empty());
  }
}

// Text mode on a terminal: a pseudo-terminal whose other side the test types into.
class TextTerminalTest : public ::testing::Test {
 protected:
  TextTerminalTest() {
    EXPECT_GE(master_, 0);
    EXPECT_EQ(grantpt(master_), 0);
    EXPECT_EQ(unlockpt(master_), 0);
    terminal_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(terminal_, 0);
    EXPECT_EQ(tcgetattr(terminal_, &shellModes_), 0);
  }
  ~TextTerminalTest() override {
    close(terminal_);
    close(master_);
  }

  termios modes() const {
    termios now{};
    EXPECT_EQ(tcgetattr(terminal_, &now), 0);
    return now;
  }
  static bool takesKeysOneByOne(const termios& modes) {
    return (modes.c_lflag & (ICANON | ECHO)) == 0 && (modes.c_iflag & IXON) == 0 &&
           modes.c_cc[VMIN] == 1;
  }
  void type(const std::string& bytes) const {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Waits for what the game waits for: keys, a signal, or ten seconds, far longer than a test.
  static RealTimeHost::Input wait(TextPlatform& platform) {
    return platform.waitForInput(wallClockNow() + 10 * TimerHz, KeysHeldAhead);
  }

  int master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  int terminal_ = -1;
  termios shellModes_{};
  posix::TerminalSignals signals{-1};
};

TEST_F(TextTerminalTest, KeysOneByOneWhileItPlaysAndTheShellsModesAfter) {
  ASSERT_FALSE(takesKeysOneByOne(shellModes_));
  {
    TextPlatform platform(terminal_, signals, nullptr);
    EXPECT_TRUE(takesKeysOneByOne(modes()));
    // No line end: each key arrives as it is typed.
    type("4");
    EXPECT_EQ(wait(platform).typed, KeyQueue{"4"});
  }
  const termios after = modes();
  EXPECT_EQ(after.c_lflag, shellModes_.c_lflag);
  EXPECT_EQ(after.c_iflag, shellModes_.c_iflag);
}

// After Ctrl+Z the shell takes the terminal back in its own modes, and fg gives it back so.
TEST_F(TextTerminalTest, ResumedAfterASuspensionTheKeysComeOneByOneAgain) {
  TextPlatform platform(terminal_, signals, nullptr);
  ASSERT_EQ(tcsetattr(terminal_, TCSANOW, &shellModes_), 0);
  std::raise(SIGCONT);
  const RealTimeHost::Input woken = wait(platform);
  EXPECT_TRUE(woken.typed.empty());
  EXPECT_FALSE(platform.stopRequested());
  EXPECT_TRUE(takesKeysOneByOne(modes()));
  type("5");
  EXPECT_EQ(wait(platform).typed, KeyQueue{"5"});
}

TEST_F(TextTerminalTest, CtrlQQuitsWithTheKeysBeforeIt) {
  TextPlatform platform(terminal_, signals, nullptr);
  type("4\x11z");
  const RealTimeHost::Input input = wait(platform);
  EXPECT_EQ(input.typed, KeyQueue{"4"});
  EXPECT_TRUE(platform.stopRequested());
  EXPECT_EQ(platform.stopSignal(), std::nullopt);
}

}  // namespace
}  // namespace zeltivor::text
