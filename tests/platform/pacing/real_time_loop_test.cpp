#include "platform/pacing/real_time_loop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "game/run_watcher.h"
#include "game/zeltivor_run.h"
#include "platform/clock/wall_clock.h"
#include "support/recording_platform.h"

namespace zeltivor {
namespace {

// A host that types a flood of keys at once, as a pipe from `yes 4` would if it were read
// whole, and notes the room it is offered each time. The game takes a "4" only once the checker
// before it has fallen.
class FloodingHost final : public RealTimeHost {
 public:
  Input waitForInput(std::optional<Cycles> /*until*/, std::size_t room) override {
    rooms.push_back(room);
    Input input;
    if (rooms.size() == 1) input.typed.assign(1000, "4");
    return input;
  }
  bool stopRequested() const override { return rooms.size() >= 3; }
  std::optional<Cycles> showDue() override { return std::nullopt; }

  std::vector<std::size_t> rooms;
};

TEST(RealTimeLoopTest, AGameHoldingItsFillOfKeysIsOfferedNoMore) {
  testing::RecordingPlatform platform;
  ZeltivorRun run(platform);
  FloodingHost host;
  playOnWallClock(run, 0, host);
  ASSERT_EQ(host.rooms.size(), 3u);
  EXPECT_EQ(host.rooms[0], KeysHeldAhead) << "none waiting";
  EXPECT_GT(run.keysWaiting(), KeysHeldAhead);
  EXPECT_EQ(host.rooms[1], 0u);
  EXPECT_EQ(host.rooms[2], 0u);
}

// A host on the real clock whose player types the first move and closes the input at once, and
// who may ask for a stop once the run has ended.
class OneMoveHost final : public RealTimeHost {
 public:
  explicit OneMoveHost(bool stopWhenOver) : stopWhenOver_(stopWhenOver) {}

  Input waitForInput(std::optional<Cycles> until, std::size_t room) override {
    rooms.push_back(room);
    if (rooms.size() == 1) return {{"a", "b", "c", "d", "y", "4"}, true};
    stopped_ = room == 0 && stopWhenOver_;
    if (until && !stopped_) std::this_thread::sleep_until(wallClockTimeAt(*until));
    return {};
  }
  bool stopRequested() const override { return stopped_; }
  std::optional<Cycles> showDue() override { return std::nullopt; }

  std::vector<std::size_t> rooms;

 private:
  bool stopWhenOver_;
  bool stopped_ = false;
};

TEST(RealTimeLoopTest, ARunThatEndsAheadOfTheClockIsHeardToItsEnd) {
  testing::RecordingPlatform platform;
  ZeltivorRun run(platform);
  OneMoveHost host(false);
  const Cycles lead = cyclesFromMilliseconds(20);
  playOnWallClock(run, lead, host);
  ASSERT_EQ(run.end(), RunEnd::Stopped) << "its input ran out at the key wait after the reply";
  EXPECT_GE(wallClockNow(), run.now() + lead) << "the reply's last tone is heard";
  ASSERT_GE(host.rooms.size(), 2u);
  EXPECT_EQ(host.rooms.back(), 0u) << "no key is read for a run that has ended";
}

TEST(RealTimeLoopTest, AStopCutsTheEndOfARunShort) {
  testing::RecordingPlatform platform;
  ZeltivorRun run(platform);
  OneMoveHost host(true);
  playOnWallClock(run, cyclesFromMilliseconds(20), host);
  EXPECT_LT(wallClockNow(), run.now()) << "it returned at the stop, with the drops still to come";
  EXPECT_EQ(host.rooms.size(), 2u);
}

// A host whose player types the first move and then waits, noting when it is told that the
// game waits for the player; it stops the run then.
class WatchingHost final : public RealTimeHost {
 public:
  Input waitForInput(std::optional<Cycles> until, std::size_t /*room*/) override {
    typedAt = typedAt.value_or(wallClockNow());
    if (until) std::this_thread::sleep_until(wallClockTimeAt(*until));
    ++waits;
    if (waits == 1) return {{"a", "b", "c", "d", "y", "4"}, false};
    return {};
  }
  // A loop that never woke for the wait would spin here: it is stopped, and fails.
  bool stopRequested() const override { return keyWaitToldAt.has_value() || waits > 1000; }
  std::optional<Cycles> showDue() override { return std::nullopt; }
  void keyWaitBegins() override {
    if (waits > 0) keyWaitToldAt = wallClockNow();
  }

  int waits = 0;
  std::optional<Cycles> typedAt;
  std::optional<Cycles> keyWaitToldAt;
};

TEST(RealTimeLoopTest, AKeyWaitReachedAheadOfTheClockBeginsForThePlayerAtItsTime) {
  testing::RecordingPlatform platform;
  ZeltivorRun run(platform);
  WatchingHost host;
  playOnWallClock(run, 0, host);
  ASSERT_TRUE(host.keyWaitToldAt.has_value()) << "never told, after " << host.waits << " waits";
  EXPECT_GT(run.now(), *host.typedAt + cyclesFromMilliseconds(300)) << "both drops ahead";
  EXPECT_GE(*host.keyWaitToldAt, run.now());
  EXPECT_LT(host.waits, 10) << "it slept until the wait's time";
}

}  // namespace
}  // namespace zeltivor
