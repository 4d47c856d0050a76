#include "records/paced_replay.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/zeltivor_run.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_run.h"
#include "platform/headless/key_script.h"
#include "records/game_recorder.h"
#include "records/record_replay.h"
#include "support/recording_platform.h"

namespace zeltivor::records {
namespace {

constexpr Cycles Pause = PacedReplay::WatchablePause;

// Counts the key waits and the keys the game took, so that a test sees what the game did.
class WaitCounter final : public RunObserver {
 public:
  void keyWaitBegins(const Screen& /*screen*/) override { ++waits; }
  void keyTaken(const Key& key) override { keys += headless::formatKey(key); }
  int waits = 0;
  std::string keys;
};

GameRecord recordOf(const std::string& keys) {
  std::vector<GameRecord> games;
  GameRecorder recorder(
      "test", [] { return std::string("2026-12-20"); },
      [&games](const GameRecord& g) { games.push_back(g); });
  Settings settings;
  settings.keys = keys;
  std::ostringstream out, errors;
  headless::playHeadless(settings, {&recorder, nullptr}, {out, errors});
  return games.at(0);
}

struct Watched {
  std::optional<RunEnd> end;
  bool faithful;
  Cycles elapsed;  // until the run ended, or until it waited for a key that would not come
  int waits;
  std::string keys;  // as the game took them
};

// Plays the replay at its pace on virtual time while a viewer presses keys at given times;
// once the viewer has pressed the last, a wait for a key that only the viewer could give ends
// the run.
Watched watch(const GameRecord& record, std::vector<testing::TimedKey> presses) {
  std::ostringstream diagnostics;
  RecordReplay replay(record, diagnostics);
  PacedReplay feed(replay, Pause);
  WaitCounter counter;
  RunObservers observers;
  observers.add(&replay);
  observers.add(&counter);
  headless::HeadlessPlatform platform({});
  ZeltivorRun run(platform, &observers, &feed);
  Cycles elapsed = 0;
  testing::stepOnVirtualTime(run, std::move(presses), &elapsed);
  return {run.end(), replay.faithful(), elapsed, counter.waits, counter.keys};
}

// A game that stands at its title pages, where the replay readies a key at every wait.
class TitlePageGame final : public GameView {
 public:
  TitlePageGame() { board_.resetBoard(); }
  GameState state() const override { return GameState::GameSetup; }
  const Board& board() const override { return board_; }
  std::uint32_t randomState() const override { return RandomGenerator::StartState; }
  Opponent opponent() const override { return Opponent::Classic; }

 private:
  Board board_;
};

// The feed on its own, asked as the machine asks it.
class PacedReplayFeedTest : public ::testing::Test {
 protected:
  PacedReplayFeedTest() { replay.attach(game); }

  // A key wait begins in the game, and the replay readies the key for it.
  void waitBegins() { replay.keyWaitBegins(screen); }

  TitlePageGame game;
  Screen screen;
  std::ostringstream diagnostics;
  RecordReplay replay{GameRecord{}, diagnostics};
  PacedReplay feed{replay, Pause};
};

TEST_F(PacedReplayFeedTest, TheKeyIsReadyAPauseAfterTheFirstLookAtItsWait) {
  EXPECT_EQ(feed.nextKeyAt(0), std::nullopt) << "no key before a wait begins";
  waitBegins();
  EXPECT_EQ(feed.nextKeyAt(100), 100 + Pause);
  EXPECT_EQ(feed.nextKeyAt(100 + Pause / 2), 100 + Pause) << "counted from the first look";
  EXPECT_EQ(feed.takeKey(), " ");
  EXPECT_EQ(feed.nextKeyAt(200 + Pause), std::nullopt) << "one key a wait";
  waitBegins();
  EXPECT_EQ(feed.nextKeyAt(300 + Pause), 300 + 2 * Pause);
}

TEST_F(PacedReplayFeedTest, AViewersKeyPausesAndEachOneAfterStepsOneWait) {
  waitBegins();
  ASSERT_EQ(feed.nextKeyAt(0), Pause);
  EXPECT_TRUE(feed.steer("p", 10));
  EXPECT_EQ(feed.nextKeyAt(Pause), std::nullopt) << "paused";
  EXPECT_TRUE(feed.steer("s", 2 * Pause));
  EXPECT_TRUE(feed.steer("s", 2 * Pause)) << "pressed ahead";
  EXPECT_EQ(feed.nextKeyAt(2 * Pause), 2 * Pause) << "a step types at once";
  EXPECT_EQ(feed.takeKey(), " ");
  waitBegins();
  EXPECT_EQ(feed.nextKeyAt(3 * Pause), 3 * Pause) << "the key pressed ahead steps this wait";
  EXPECT_EQ(feed.takeKey(), " ");
  waitBegins();
  EXPECT_EQ(feed.nextKeyAt(4 * Pause), std::nullopt) << "still paused, no step left";
}

TEST_F(PacedReplayFeedTest, EnterGoesOnAtThePaceFromThePressOn) {
  waitBegins();
  feed.nextKeyAt(0);
  feed.steer("p", 10);
  EXPECT_TRUE(feed.steer(KeyText::Enter, 5000));
  EXPECT_EQ(feed.nextKeyAt(6000), 5000 + Pause);
  EXPECT_EQ(feed.takeKey(), " ");
  waitBegins();
  EXPECT_EQ(feed.nextKeyAt(9000), 9000 + Pause) << "and at each wait after";
}

TEST_F(PacedReplayFeedTest, EnterBeforeAnyPauseOnlyPauses) {
  waitBegins();
  EXPECT_TRUE(feed.steer(KeyText::Enter, 0));
  EXPECT_EQ(feed.nextKeyAt(0), std::nullopt);
}

const std::string Game = "abcdy772117854151226n";

TEST(PacedReplayTest, EachKeyIsTypedAPauseAfterItsWaitBegan) {
  const Watched watched = watch(recordOf(Game), {});
  EXPECT_EQ(watched.end, RunEnd::Exited);
  EXPECT_TRUE(watched.faithful);
  EXPECT_EQ(watched.keys, "    y772117854151226n");
  EXPECT_GE(watched.elapsed, watched.waits * Pause);
  EXPECT_LT(watched.elapsed, watched.waits * Pause + 60 * Pause);  // the drops take the rest
}

TEST(PacedReplayTest, TheViewersKeysPauseAndStepWithoutReachingTheGame) {
  // A key at once pauses; an hour later, one key for each wait steps through them all.
  std::vector<testing::TimedKey> presses{{0, "p"}};
  constexpr Cycles Hour = 3600 * TimerHz;
  for (int step = 0; step < 21; ++step) presses.push_back({Hour, "s"});
  const Watched watched = watch(recordOf(Game), presses);
  EXPECT_EQ(watched.end, RunEnd::Exited);
  EXPECT_TRUE(watched.faithful);
  EXPECT_EQ(watched.waits, 21);
  EXPECT_EQ(watched.keys, "    y772117854151226n");
  EXPECT_GE(watched.elapsed, Hour);
  EXPECT_LT(watched.elapsed, Hour + 30 * Pause);  // no pause between the steps
}

TEST(PacedReplayTest, WhilePausedNothingIsTypedAndEnterGoesOn) {
  constexpr Cycles Minute = 60 * TimerHz;
  const Watched paused = watch(recordOf(Game), {{0, "p"}});
  EXPECT_EQ(paused.end, RunEnd::Stopped);  // still paused at the first page when the viewer left
  EXPECT_EQ(paused.waits, 1);
  EXPECT_EQ(paused.keys, "");
  const Watched resumed = watch(recordOf(Game), {{0, "p"}, {Minute, KeyText::Enter}});
  EXPECT_EQ(resumed.end, RunEnd::Exited);
  EXPECT_EQ(resumed.keys, "    y772117854151226n");
  EXPECT_GE(resumed.elapsed, Minute + resumed.waits * Pause);
}

TEST(PacedReplayTest, OnceAstrayTheViewerPlaysOn) {
  GameRecord record = recordOf(Game);
  record.result = Outcome::Tie;  // the game ends otherwise: astray at "PLAY AGAIN?"
  constexpr Cycles Hour = 3600 * TimerHz;
  const Watched watched = watch(record, {{Hour, "n"}});
  EXPECT_FALSE(watched.faithful);
  EXPECT_EQ(watched.keys, "    y772117854151226n");  // the last key is the viewer's
  EXPECT_EQ(watched.end, RunEnd::Exited);
  EXPECT_GE(watched.elapsed, Hour);
}

}  // namespace
}  // namespace zeltivor::records
