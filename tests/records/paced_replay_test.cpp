#include "records/paced_replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "game/zeltivor_run.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/key_script.h"
#include "records/game_recorder.h"
#include "records/record_replay.h"

namespace zeltivor::records {
namespace {

// Counts the key waits and keeps the trace of rows, so that a test sees what the game did.
class WaitCounter final : public RunObserver {
 public:
  void keyWaitBegins(const Screen& /*screen*/) override { ++waits; }
  void keyTaken(const Key& key) override { keys += headless::formatKey(key); }
  int waits = 0;
  std::string keys;
};

GameRecord recordOf(const std::string& keys) {
  std::vector<GameRecord> games;
  GameRecorder recorder("test", "2026-12-20",
                        [&games](const GameRecord& g) { games.push_back(g); });
  headless::HeadlessPlatform platform(
      {headless::typedAhead(std::get<std::vector<Key>>(headless::parseKeyScript(keys))), nullptr,
       std::nullopt});
  RunObservers observers;
  observers.add(recorder);
  observers.add(platform);
  ZeltivorRun run(platform, &observers);
  observers.attach(run);
  run.play();
  return games.at(0);
}

// A front end on virtual time whose viewer presses keys at given times. Waiting jumps to the
// next key's time; a day after the last key, the viewer closes the front end.
class ViewerFrontEnd final : public Platform {
 public:
  struct Press {
    Cycles at;
    Key key;
  };
  explicit ViewerFrontEnd(std::vector<Press> presses) : presses_(std::move(presses)) {}

  Cycles now() override { return now_; }
  void pumpEvents(KeyQueue& keys) override {
    while (next_ < presses_.size() && presses_[next_].at <= now_) {
      keys.push_back(presses_[next_++].key);
    }
  }
  void present(const Screen& /*screen*/) override {}
  void sleepUntil(std::optional<Cycles> deadline) override {
    const Cycles nextPress = next_ < presses_.size() ? presses_[next_].at : closingTime();
    now_ = std::max(now_, deadline ? std::min(*deadline, nextPress) : nextPress);
    if (now_ >= closingTime()) throw ProgramStopped{};
  }
  void startTone(const Tone& /*tone*/) override {}
  Cycles toneJoinWindow() override { return 0; }
  void stopTones() override {}

 private:
  Cycles closingTime() const {
    constexpr Cycles Day = 24 * 3600 * TimerHz;
    return (presses_.empty() ? 0 : presses_.back().at) + Day;
  }

  std::vector<Press> presses_;
  std::size_t next_ = 0;
  Cycles now_ = 0;
};

struct Watched {
  RunEnd end;
  bool faithful;
  Cycles elapsed;
  int waits;
  std::string keys;  // as the game took them
};

Watched watch(const GameRecord& record, std::vector<ViewerFrontEnd::Press> presses) {
  ViewerFrontEnd frontEnd(std::move(presses));
  std::ostringstream diagnostics;
  RecordReplay replay(record, diagnostics);
  WaitCounter counter;
  RunObservers observers;
  observers.add(replay);
  observers.add(counter);
  const RunEnd end = playZeltivorWatched(frontEnd, &observers);
  return {end, replay.faithful(), frontEnd.now(), counter.waits, counter.keys};
}

constexpr Cycles Pause = PacedReplay::WatchablePause;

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
  std::vector<ViewerFrontEnd::Press> presses{{0, "p"}};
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
  EXPECT_EQ(paused.end, RunEnd::Stopped);  // the viewer closed it, paused at the first page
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
