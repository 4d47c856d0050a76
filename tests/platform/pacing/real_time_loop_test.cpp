#include "platform/pacing/real_time_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/run_watcher.h"
#include "game/zeltivor_run.h"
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

}  // namespace
}  // namespace zeltivor
