/*
 * Checks how the machine moves a program through time: when keys reach it, when tones start and
 * end, when pauses stop, and what a restart, a reset and an exit leave behind. Where a test needs
 * a program, it writes one as a small coroutine that awaits the machine's calls and notes times or
 * keys in local variables. That task is either run to its end by runOnVirtualTime, or started by
 * hand and stepped with advance, which returns the wait it stopped at. The recording platform
 * gathers the tones, pictures and taken keys, so the expectations compare exact cycle counts and
 * never depend on real time.
 */
#include "services/machine.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

#include "support/recording_platform.h"

namespace zeltivor {
namespace {

using testing::RecordingPlatform;
using testing::runOnVirtualTime;
using testing::TimedKey;
using testing::typedAhead;

// Two numbers, so that a rewind shows: after 3 has been read, only a reader set back to the start
// gives 3 again instead of 4.
constexpr std::array<std::string_view, 1> Data{" 3,4"};
constexpr Cycles ToneOfOneTenthTick = 3 * CyclesPer32ndTick;

// The platform is declared before the machine because members are built in that order and the
// machine is given it twice, as its platform and as its observer.
class MachineTest : public ::testing::Test {
 protected:
  RecordingPlatform platform;
  Machine machine{platform, Data, &platform};
};

// The key is due at 1000, but the poll runs at 0 and the program ends there, so the clock never
// moves. Starting from "unset" shows that the empty text really came from the poll.
TEST_F(MachineTest, PollNeverWaitsAndGivesTheEmptyTextWhenNoKeyIsThere) {
  Key polled = "unset";
  auto body = [&]() -> Task<> { polled = co_await machine.pollKey(); };
  // The lambda is kept in a named variable because its captures live in the closure and not in the
  // coroutine. A closure destroyed before the task runs would leave the body with dangling
  // references.
  Task<> task = body();
  EXPECT_TRUE(runOnVirtualTime(machine, task, {{1000, "5"}}));
  EXPECT_EQ(polled, "");
  EXPECT_EQ(machine.now(), 0);
}

// Polls and waits draw from one queue: two keys go to the polls, two to the waits. The fifth
// request finds nothing, so the run ends with the task unfinished and runOnVirtualTime returns
// false.
TEST_F(MachineTest, KeysTypedAheadComeOutInOrderAndExtendedKeysWhole) {
  std::vector<Key> keys;
  auto body = [&]() -> Task<> {
    keys.push_back(co_await machine.pollKey());
    keys.push_back(co_await machine.pollKey());
    keys.push_back(co_await machine.waitForKey());
    keys.push_back(co_await machine.waitForKey());
    keys.push_back(co_await machine.waitForKey());  // none is left: the run ends here
  };
  Task<> task = body();
  EXPECT_FALSE(
      runOnVirtualTime(machine, task, typedAhead({"1", extendedKey(ScanCode::F1), "y", "\r"})));
  // The length is given because the extended key begins with a NUL, at which a plain C string
  // would end.
  EXPECT_EQ(keys, (std::vector<Key>{"1", std::string("\0;", 2), "y", "\r"}));
  EXPECT_TRUE(machine.waiting().over);
}

TEST_F(MachineTest, AKeyWaitShowsThePictureFirstAndGoesOnWhenTheKeyArrives) {
  Key key;
  auto body = [&]() -> Task<> { key = co_await machine.waitForKey(); };
  Task<> task = body();
  machine.start(task.handle());
  const RunWait waiting = machine.advance(0);
  EXPECT_TRUE(waiting.forKey);
  EXPECT_FALSE(waiting.deadline) << "only a key moves it on";
  EXPECT_EQ(platform.presentedAt, (std::vector<Cycles>{0}));
  EXPECT_EQ(platform.waitPictures.size(), 1u);
  const RunWait done = machine.advance(50000, {"7"});
  EXPECT_TRUE(done.over);
  EXPECT_EQ(key, "7");
  EXPECT_EQ(machine.now(), 50000);
}

// The first tone returns at once, the second holds the program until 6144, and the key comes at
// 3072. Had the program not waited, the poll would have run at 0 and found nothing.
TEST_F(MachineTest, AKeyTypedDuringAToneWaitsForTheNextPoll) {
  Key polled;
  auto body = [&]() -> Task<> {
    co_await machine.playTone(990, 0.1);
    co_await machine.playTone(980, 0.1);  // waits for the first tone; the key arrives meanwhile
    polled = co_await machine.pollKey();
  };
  Task<> task = body();
  EXPECT_TRUE(runOnVirtualTime(machine, task, {{ToneOfOneTenthTick / 2, "3"}}));
  EXPECT_EQ(polled, "3");
}

// A length is cut to whole 32nds of a tick: 0.1 * 32 = 3.2 gives 3, and 3 * 2048 = 6144 cycles.
TEST_F(MachineTest, AToneOfOneTenthTickLastsThreeThirtySecondsOfATick) {
  auto body = [&]() -> Task<> { co_await machine.playTone(990, 0.1); };
  Task<> task = body();
  ASSERT_TRUE(runOnVirtualTime(machine, task));
  ASSERT_EQ(platform.tones.size(), 1u);
  EXPECT_EQ(platform.tones[0].start, 0);
  EXPECT_EQ(platform.tones[0].frequencyHz, 990);
  EXPECT_EQ(platform.tones[0].duration, 6144);
}

// From 990 down to 590 in steps of 10 makes 41 tones. The tone at index 2, for example, is asked
// for at 6144, when the one before it starts, and itself starts at 12288, when the call returns.
TEST_F(MachineTest, BackToBackTonesJoinWithoutAGapAndEachWaitsForThePrevious) {
  std::vector<Cycles> askedAt;
  std::vector<Cycles> returnedAt;
  auto body = [&]() -> Task<> {
    for (int frequency = 990; frequency >= 590; frequency -= 10) {
      askedAt.push_back(machine.now());
      co_await machine.playTone(frequency, 0.1);
      returnedAt.push_back(machine.now());
    }
  };
  Task<> task = body();
  ASSERT_TRUE(runOnVirtualTime(machine, task));
  ASSERT_EQ(platform.tones.size(), 41u);
  for (std::size_t i = 1; i < platform.tones.size(); ++i) {
    EXPECT_EQ(platform.tones[i].start, platform.tones[i - 1].end());
    // Handed over while the previous tone sounds; the wait ends once the new one sounds.
    EXPECT_EQ(askedAt[i], platform.tones[i - 1].start);
    EXPECT_EQ(returnedAt[i], platform.tones[i].start);
  }
  EXPECT_EQ(platform.tones.back().end(), 41 * ToneOfOneTenthTick);
}

TEST_F(MachineTest, AFrontEndSteppingLateBreaksNoWhistle) {
  // However late the front end comes round, the timeline passes every wait at its own time.
  for (const std::int64_t lateMilliseconds : {1, 5, 20, 40, 60, 500}) {
    SCOPED_TRACE(lateMilliseconds);
    // Each lateness gets a platform and machine of its own, so that the timeline starts at 0 and
    // the count of 41 tones holds every time.
    RecordingPlatform late;
    Machine lateMachine(late, Data, &late);
    auto body = [&]() -> Task<> {
      for (int tone = 0; tone < 41; ++tone) co_await lateMachine.playTone(990 - 10 * tone, 0.1);
    };
    Task<> task = body();
    lateMachine.start(task.handle());
    RunWait wait = lateMachine.advance(0);
    while (!wait.over) {
      // The deadline can be dereferenced because this program waits only for tones; a wait for a
      // key alone would have none.
      wait = lateMachine.advance(*wait.deadline + cyclesFromMilliseconds(lateMilliseconds));
    }
    ASSERT_EQ(late.tones.size(), 41u);
    for (std::size_t i = 1; i < late.tones.size(); ++i) {
      EXPECT_EQ(late.tones[i].start, late.tones[i - 1].end()) << "tone " << i;
    }
  }
}

// The first tone returns at 0, so the pause runs from 0 to tick 10, long after that tone ended at
// tick 1. The next one must start at the present time, not at the previous tone's end.
TEST_F(MachineTest, AToneAfterSilenceStartsWhenItIsAskedFor) {
  auto body = [&]() -> Task<> {
    co_await machine.playTone(500, 1.0);
    co_await machine.pauseUnlessKey(10 * CyclesPerTick);
    co_await machine.playTone(400, 0.5);
  };
  Task<> task = body();
  ASSERT_TRUE(runOnVirtualTime(machine, task));
  ASSERT_EQ(platform.tones.size(), 2u);
  EXPECT_EQ(platform.tones[1].start, 10 * CyclesPerTick);
  EXPECT_EQ(platform.tones[1].duration, 16 * CyclesPer32ndTick);
}

// The second tone waits at 0 and the pause begins at 6144, which gives the two pictures. The
// program ends after the pause without another wait, so no third is shown.
TEST_F(MachineTest, ThePictureIsShownBeforeEveryWaitWithItsTime) {
  auto body = [&]() -> Task<> {
    co_await machine.playTone(500, 0.1);  // the first tone needs no wait
    co_await machine.playTone(500, 0.1);
    co_await machine.pauseUnlessKey(100);
  };
  Task<> task = body();
  ASSERT_TRUE(runOnVirtualTime(machine, task));
  EXPECT_EQ(platform.presentedAt, (std::vector<Cycles>{0, ToneOfOneTenthTick}));
}

// The ten-tick tone is still sounding at the restart. Unless it is forgotten as well as stopped,
// the next tone would be held back until tick 10.
TEST_F(MachineTest, RestartSilencesTheSpeakerAndRewindsTheData) {
  EXPECT_EQ(machine.data().readNumber(), 3.0f);
  auto body = [&]() -> Task<> {
    co_await machine.playTone(500, 10.0);
    machine.restartDevices();
    co_await machine.playTone(600, 0.1);
  };
  Task<> task = body();
  ASSERT_TRUE(runOnVirtualTime(machine, task));
  EXPECT_EQ(platform.stopsAt, std::vector<Cycles>{0}) << "at the time of the restart";
  EXPECT_EQ(machine.data().readNumber(), 3.0f);
  EXPECT_EQ(platform.tones.back().start, 0);  // no wait for the silenced tone
}

TEST_F(MachineTest, ProgramStateGoesBackToZeroButTheRandomSequenceGoesOn) {
  struct Variables {
    int count = 0;
    std::string text;
  } variables{7, "pending"};
  // One number is drawn first, so that the state compared is not just that of a new machine.
  machine.random().randomUnit();
  const std::uint32_t stateBefore = machine.random().state();
  resetProgramState(machine, variables);
  EXPECT_EQ(variables.count, 0);
  EXPECT_EQ(variables.text, "");
  EXPECT_EQ(machine.random().state(), stateBefore);
}

// The second pause would last until 6000, but the key at 1500 ends it. The pause does not use the
// key up: the poll after it still gets it.
TEST_F(MachineTest, APauseLastsItsTimeOrEndsWhenAKeyArrives) {
  std::vector<Cycles> endedAt;
  Key polled;
  auto body = [&]() -> Task<> {
    co_await machine.pauseUnlessKey(1000);
    endedAt.push_back(machine.now());
    co_await machine.pauseUnlessKey(5000);
    endedAt.push_back(machine.now());
    polled = co_await machine.pollKey();
  };
  Task<> task = body();
  ASSERT_TRUE(runOnVirtualTime(machine, task, {{1500, "k"}}));
  EXPECT_EQ(endedAt, (std::vector<Cycles>{1000, 1500}));
  EXPECT_EQ(polled, "k");
}

TEST_F(MachineTest, KeysArriveAfterWhatWasDueBeforeTheyCame) {
  // Stepped late to 5000 with a key: the pause that ended at 1000 ended by itself, and the key
  // cuts the next one short at 5000.
  std::vector<Cycles> endedAt;
  auto body = [&]() -> Task<> {
    co_await machine.pauseUnlessKey(1000);
    endedAt.push_back(machine.now());
    co_await machine.pauseUnlessKey(10000);
    endedAt.push_back(machine.now());
  };
  Task<> task = body();
  machine.start(task.handle());
  EXPECT_EQ(machine.advance(0).deadline, std::optional<Cycles>(1000));
  // One step covers both pauses. Without the key the second would run on to 11000.
  EXPECT_TRUE(machine.advance(5000, {"k"}).over);
  EXPECT_EQ(endedAt, (std::vector<Cycles>{1000, 5000}));
}

// A feed with one key, ready from a given time, that takes the player's keys as steering.
class OneKeyFeed final : public KeyFeed {
 public:
  explicit OneKeyFeed(Cycles readyAt) : readyAt_(readyAt) {}
  // Gives the same time until the key is taken and nothing afterwards, so the feed supplies
  // exactly one key.
  std::optional<Cycles> nextKeyAt(Cycles /*now*/) override {
    return taken ? std::nullopt : std::optional(readyAt_);
  }
  Key takeKey() override {
    taken = true;
    return "f";
  }
  // Returning true claims the key for the feed, so the program does not receive it.
  bool steer(const Key& key, Cycles /*now*/) override {
    steered.push_back(key);
    return true;
  }
  bool taken = false;
  std::vector<Key> steered;

 private:
  Cycles readyAt_;
};

TEST(MachineFeedTest, AFedKeyComesWhenItIsReadyAndThePlayersKeysSteerTheFeed) {
  RecordingPlatform platform;
  OneKeyFeed feed(2000);
  Machine machine(platform, Data, &platform, &feed);
  Key key;
  auto body = [&]() -> Task<> { key = co_await machine.waitForKey(); };
  Task<> task = body();
  machine.start(task.handle());
  // A key wait normally has no deadline; here the feed's ready time becomes one. The player's "x"
  // goes to steer and leaves the program waiting.
  const RunWait waiting = machine.advance(0, {"x"});
  EXPECT_EQ(waiting.deadline, std::optional<Cycles>(2000)) << "woken when the fed key is ready";
  EXPECT_EQ(feed.steered, (std::vector<Key>{"x"}));
  EXPECT_TRUE(machine.advance(2000).over);
  EXPECT_EQ(key, "f");
  EXPECT_EQ(platform.taken, (std::vector<Key>{"f"}));
}

TEST_F(MachineTest, ExitRestoresTheStartModeAndTellsTheObserver) {
  machine.screen().enterGraphicsMode();
  machine.screen().leaveGraphicsMode();
  machine.exitProgram();
  EXPECT_EQ(platform.exits, 1);
  EXPECT_EQ(machine.screen().mode(), DisplayMode::Text80);
  EXPECT_FALSE(machine.screen().functionKeyLineShown());
}

#ifndef NDEBUG
// Misuse is a programming error the game never makes: debug builds stop on it.
TEST(MachineDeathTest, TonesOutsideTheirLimitsStop) {
  RecordingPlatform platform;
  Machine machine(platform, Data, &platform);
  // The tone is never awaited, so the check has to stop the program in the call itself. 36 is one
  // below the lowest frequency allowed; the empty pattern on the next check accepts any message.
  EXPECT_DEATH(static_cast<void>(machine.playTone(36, 0.1)), "37 Hz");
  EXPECT_DEATH(static_cast<void>(machine.playTone(440, 65536.0)), "");
}
#endif

}  // namespace
}  // namespace zeltivor
