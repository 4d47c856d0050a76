#include "game/game_position.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "game/zeltivor_run.h"
#include "support/recording_platform.h"

namespace zeltivor {
namespace {

// Everything a run did that anyone could see or hear, one line an event, with its time.
class EventLog final : public Platform, public RunWatcher {
 public:
  void present(const Screen& screen, Cycles at) override {
    add(at, "present " + std::to_string(pictureHash(screen)) + " palette " +
                std::to_string(screen.palette()));
  }
  void startTone(const Tone& tone) override { add(tone.start, toneLine(tone)); }
  void stopTones(Cycles at) override { add(at, "stop"); }
  void attach(const GameView& /*game*/) override {}
  void keyWaitBegins(const Screen& screen) override {
    // A wait's position is noted as it begins, just before its picture is shown.
    if (run != nullptr) {
      const std::optional<GamePosition> position = run->position();
      if (position) {
        waitStarts.push_back({*position, run->keysWaitingAtPosition(), lines.size() - 1});
      }
    }
    add(run != nullptr ? run->now() : 0, "wait " + std::to_string(pictureHash(screen)));
  }
  void keyTaken(const Key& key) override { add(now(), "key " + key); }
  void textRowChanged(int row, const Screen& screen) override {
    add(now(), "row " + std::to_string(row) + " " + screen.rowText(row));
  }
  void toneRequested(int frequencyHz, int duration) override {
    add(now(), "asks " + std::to_string(frequencyHz) + " " + std::to_string(duration));
  }
  void programEnds(const Screen& screen) override {
    add(now(), "exit " + std::to_string(pictureHash(screen)));
  }

  static std::string toneLine(const Tone& tone) {
    return "tone " + std::to_string(tone.start) + " " + std::to_string(tone.frequencyHz) + " " +
           std::to_string(tone.duration);
  }

  struct NotedWait {
    GamePosition position;
    std::size_t keysWaiting;
    std::size_t firstLine;  // the line of the wait's picture
  };

  const ZeltivorRun* run = nullptr;
  std::vector<std::string> lines;
  std::vector<Cycles> times;
  std::vector<NotedWait> waitStarts;

 private:
  Cycles now() const { return run != nullptr ? run->now() : 0; }
  void add(Cycles at, std::string line) {
    times.push_back(at);
    lines.push_back(std::move(line));
  }
  static std::uint64_t pictureHash(const Screen& screen) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t pixel : screen.picture()) hash = (hash ^ pixel) * 1099511628211ull;
    for (const auto& row : screen.textRecord()) {
      for (const char cell : row)
        hash = (hash ^ static_cast<std::uint8_t>(cell)) * 1099511628211ull;
    }
    return hash;
  }
};

// Keys in the order typed, with the time each arrives.
using TimedKeys = std::vector<testing::TimedKey>;

// A position to start again from, with what the run did from there on.
struct StartingPoint {
  GamePosition position;
  std::size_t keysWaiting;
  std::size_t keysArrived;  // of the script, up to the position
  std::size_t firstLine;
};

// Steps a run on virtual time with the keys from `next` on, as a front end would: each key at
// its time, each wait passing at once; once the keys are all typed the run ends at its next
// poll with none. Notes the position each time the run stops between steps.
void step(ZeltivorRun& run, const TimedKeys& keys, std::size_t next, EventLog& log,
          std::vector<StartingPoint>* later, KeyQueue waiting = {}) {
  Cycles now = run.now();
  for (;;) {
    KeyQueue arriving = std::exchange(waiting, {});
    while (next < keys.size() && keys[next].at <= now) arriving.push_back(keys[next++].key);
    const std::size_t waitsBefore = log.waitStarts.size();
    RunWait wait = run.advance(now, std::move(arriving));
    if (next == keys.size() && !wait.over) {
      run.endOfInput();
      wait = run.advance(now);
    }
    if (later != nullptr) {
      for (std::size_t noted = waitsBefore; noted < log.waitStarts.size(); ++noted) {
        const auto& start = log.waitStarts[noted];
        // The keys queued at the wait are the last of those that had arrived by then.
        later->push_back({start.position, start.keysWaiting, next, start.firstLine});
      }
      const std::optional<GamePosition> position = run.position();
      if (position && position->waitBegun && !wait.over) {
        // A title page notes its flicker at the poll, before the next flash is shown; a wait
        // with nothing to do, now.
        const bool flicker = position->wait == KeyWait::TitlePage;
        const std::size_t first =
            flicker ? static_cast<std::size_t>(
                          std::lower_bound(log.times.begin(), log.times.end(), position->now) -
                          log.times.begin())
                    : log.lines.size();
        if (later->empty() || later->back().position != *position) {
          later->push_back({*position, run.keysWaitingAtPosition(), next, first});
        }
      }
    }
    std::optional<Cycles> nextTime = wait.deadline;
    if (next < keys.size()) nextTime = std::min(nextTime.value_or(keys[next].at), keys[next].at);
    if (wait.over || !nextTime) return;
    now = *nextTime;
  }
}

// A seeded script of a few games: title keys, answers, columns, keys that name none, and keys
// typed at once, during a fall or after the title pages have flickered a while.
TimedKeys scriptedGames(unsigned seed) {
  std::mt19937 random(seed);
  auto pick = [&](std::string_view from) {
    return Key(1, from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)]);
  };
  std::vector<Key> keys;
  const int games = std::uniform_int_distribution(1, 2)(random);
  for (int game = 0; game < games; ++game) {
    for (int page = 0; page < 4; ++page) keys.push_back(pick("abcxyz "));
    keys.push_back(pick("nNyYx\r"));
    const int moves = std::uniform_int_distribution(3, 40)(random);
    for (int move = 0; move < moves; ++move) keys.push_back(pick("123456781234567809a"));
    keys.push_back(game + 1 < games ? Key("y") : pick("ynY"));
  }
  TimedKeys timed;
  Cycles at = 0;
  for (Key& key : keys) {
    const int kind = std::uniform_int_distribution(0, 3)(random);
    if (kind == 1) at += std::uniform_int_distribution<Cycles>(0, TimerHz / 10)(random);
    if (kind >= 2) at += std::uniform_int_distribution<Cycles>(0, 2 * TimerHz)(random);
    timed.push_back({at, std::move(key)});
  }
  return timed;
}

struct WholeRun {
  EventLog log;
  std::vector<StartingPoint> points;
  Picture finalPicture{};
};

void playWhole(const TimedKeys& keys, GameOptions options, WholeRun& whole) {
  ZeltivorRun run(whole.log, &whole.log, nullptr, options);
  whole.log.run = &run;
  step(run, keys, 0, whole.log, &whole.points);
  whole.log.run = nullptr;
  whole.finalPicture = run.screen().picture();
}

// Starts a run at the point and checks that it does all that the whole run did from there.
void checkStartingAt(const StartingPoint& point, const StartingPoint& nextPoint,
                     const TimedKeys& keys, const WholeRun& whole) {
  const PositionBytes bytes = encodePosition(point.position);
  const auto read = decodePosition(bytes);
  ASSERT_TRUE(std::holds_alternative<GamePosition>(read)) << std::get<std::string>(read);
  ASSERT_EQ(std::get<GamePosition>(read), point.position);

  EventLog log;
  ZeltivorRun run(log, std::get<GamePosition>(read), &log);
  log.run = &run;
  std::vector<std::string> expected;
  const Tone& sounding = point.position.lastTone;
  if (sounding.end() > point.position.now) expected.push_back(EventLog::toneLine(sounding));
  expected.insert(expected.end(),
                  whole.log.lines.begin() + static_cast<std::ptrdiff_t>(point.firstLine),
                  whole.log.lines.end());
  KeyQueue queued;
  for (std::size_t index = point.keysArrived - point.keysWaiting; index < point.keysArrived;
       ++index) {
    queued.push_back(keys[index].key);
  }
  // The run goes on until a little after the next point, or to the end from the last one.
  const bool last = &nextPoint == &point;
  const std::size_t keysGiven =
      last ? keys.size() : std::min(keys.size(), nextPoint.keysArrived + 2);
  const TimedKeys given(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(keysGiven));
  step(run, given, point.keysArrived, log, nullptr, std::move(queued));
  const std::size_t linesToNext = nextPoint.firstLine - point.firstLine;
  if (keysGiven == keys.size()) {
    ASSERT_EQ(log.lines, expected);
    EXPECT_EQ(run.screen().picture(), whole.finalPicture);
    return;
  }
  // Up to the next point, where the next check takes over, it did all that the whole run did.
  ASSERT_GE(log.lines.size(), linesToNext);
  const auto upToNext = static_cast<std::ptrdiff_t>(linesToNext);
  const auto differ =
      std::mismatch(log.lines.begin(), log.lines.begin() + upToNext, expected.begin());
  ASSERT_TRUE(differ.first == log.lines.begin() + upToNext)
      << "line " << differ.first - log.lines.begin() << ": " << *differ.first << " instead of "
      << *differ.second;
}

struct ScriptedRuns {
  GameOptions options;
  unsigned seeds;
};

class StartingFromAPositionTest : public ::testing::TestWithParam<ScriptedRuns> {};

TEST_P(StartingFromAPositionTest, GoesOnAsTheWholeRunFromEveryKeyWait) {
  std::size_t flickers = 0;
  std::size_t queuedKeys = 0;
  std::size_t replayQuestions = 0;
  for (unsigned seed = 1; seed <= GetParam().seeds; ++seed) {
    const TimedKeys keys = scriptedGames(seed);
    WholeRun whole;
    playWhole(keys, GetParam().options, whole);
    ASSERT_GT(whole.points.size(), 5u);
    for (std::size_t index = 0; index < whole.points.size(); ++index) {
      const StartingPoint& point = whole.points[index];
      SCOPED_TRACE("seed " + std::to_string(seed) + ", at line " + std::to_string(point.firstLine));
      const StartingPoint& next = whole.points[std::min(index + 1, whole.points.size() - 1)];
      checkStartingAt(point, next, keys, whole);
      if (::testing::Test::HasFatalFailure()) return;
      flickers += point.position.wait == KeyWait::TitlePage && point.position.waitBegun;
      queuedKeys += point.keysWaiting > 0;
      replayQuestions += point.position.wait == KeyWait::PlayAgain;
    }
  }
  // The scripts reach the points that are easy to get wrong.
  EXPECT_GT(flickers, 10u);
  EXPECT_GT(queuedKeys, 10u);
  EXPECT_GT(replayQuestions, 10u);
}

INSTANTIATE_TEST_SUITE_P(Opponents, StartingFromAPositionTest,
                         ::testing::Values(ScriptedRuns{GameOptions{}, 80},
                                           ScriptedRuns{GameOptions{Opponent::Strong, true}, 20}));

// A position from the middle of a game: the human to move after one checker each.
GamePosition midGame() {
  GamePosition position;
  position.wait = KeyWait::Column;
  position.board.resetBoard();
  position.board.placeChecker(4, HumanPiece);
  position.board.placeChecker(4, ComputerPiece);
  position.randomState = 12345;
  position.now = 1'000'000;
  position.lastTone = {990'000, 820, 3 * CyclesPer32ndTick};
  return position;
}

Board boardOf(std::string_view moves) {
  Board board;
  board.resetBoard();
  char piece = HumanPiece;
  for (const char column : moves) {
    board.placeChecker(column - '0', piece);
    piece = piece == HumanPiece ? ComputerPiece : HumanPiece;
  }
  return board;
}

TEST(GamePositionTest, ReadsBackWhatWasWrittenAtEveryWait) {
  GamePosition title;
  title.titlePage = 3;
  title.waitBegun = true;
  title.options = {Opponent::Strong, true};
  GamePosition first = midGame();
  first.wait = KeyWait::FirstMover;
  first.board = boardOf("");
  GamePosition won = midGame();
  won.wait = KeyWait::PlayAgain;
  won.board = boardOf("1212121");
  won.palette = 1;
  for (const GamePosition& position : {title, first, midGame(), won}) {
    const PositionBytes bytes = encodePosition(position);
    const auto read = decodePosition(bytes);
    ASSERT_TRUE(std::holds_alternative<GamePosition>(read)) << std::get<std::string>(read);
    EXPECT_EQ(std::get<GamePosition>(read), position);
  }
}

struct BadPosition {
  std::string name;
  std::function<void(GamePosition&)> change;
  std::function<void(PositionBytes&)> damage;
  std::string reason;
};

class BadPositionTest : public ::testing::TestWithParam<BadPosition> {};

TEST_P(BadPositionTest, IsRefusedWithItsReason) {
  GamePosition position = midGame();
  if (GetParam().change) GetParam().change(position);
  PositionBytes bytes = encodePosition(position);
  if (GetParam().damage) GetParam().damage(bytes);
  const auto read = decodePosition(bytes);
  ASSERT_TRUE(std::holds_alternative<std::string>(read));
  EXPECT_EQ(std::get<std::string>(read), "not a position of this game: " + GetParam().reason);
}

using Change = std::function<void(GamePosition&)>;
using Damage = std::function<void(PositionBytes&)>;

INSTANTIATE_TEST_SUITE_P(
    Cases, BadPositionTest,
    ::testing::Values(
        BadPosition{"OtherVersion",
                    {},
                    [](PositionBytes& b) { b[0] = 2; },
                    "it was written by another version"},
        BadPosition{"NoSuchWait", {}, [](PositionBytes& b) { b[1] = 4; }, "no such wait"},
        BadPosition{"FifthTitlePage", [](GamePosition& p) { p = GamePosition{}; },
                    [](PositionBytes& b) { b[2] = 4; }, "no such page"},
        BadPosition{"PageOutsideTheTitles", {}, [](PositionBytes& b) { b[2] = 1; }, "no such page"},
        BadPosition{
            "UnknownFlag", {}, [](PositionBytes& b) { b[3] = 4; }, "its options are out of range"},
        BadPosition{"NoSuchOpponent",
                    {},
                    [](PositionBytes& b) { b[4] = 2; },
                    "its options are out of range"},
        BadPosition{"NoSuchPalette",
                    {},
                    [](PositionBytes& b) { b[6] = 2; },
                    "its options are out of range"},
        BadPosition{
            "OutcomeBeforeTheEnd", {}, [](PositionBytes& b) { b[5] = 1; }, "no such outcome"},
        BadPosition{"NoSuchOutcome", Change([](GamePosition& p) {
                      p.wait = KeyWait::PlayAgain;
                      p.board = boardOf("1212121");
                    }),
                    [](PositionBytes& b) { b[5] = 3; }, "no such outcome"},
        BadPosition{"FloatingChecker",
                    {},
                    [](PositionBytes& b) { b[7] = 0x0D; },
                    "its board cannot stand at that wait"},
        BadPosition{"ResetCellInAGame",
                    {},
                    [](PositionBytes& b) { b[7] = 0; },
                    "its board cannot stand at that wait"},
        BadPosition{"BoardAtATitlePage",
                    Change([](GamePosition& p) { p.wait = KeyWait::TitlePage; }),
                    {},
                    "its board cannot stand at a title page"},
        BadPosition{"CheckersBeforeTheFirstMove",
                    Change([](GamePosition& p) { p.wait = KeyWait::FirstMover; }),
                    {},
                    "its board is not empty before the first move"},
        BadPosition{"TwoMovesAhead",
                    Change([](GamePosition& p) {
                      p.board = boardOf("11");
                      p.board.placeChecker(2, HumanPiece);
                      p.board.placeChecker(3, HumanPiece);
                    }),
                    {},
                    "its board cannot stand at that wait"},
        BadPosition{"FourAlreadyMade",
                    Change([](GamePosition& p) { p.board = boardOf("1212121"); }),
                    {},
                    "its board cannot stand at that wait"},
        BadPosition{"WinWithoutFour",
                    Change([](GamePosition& p) { p.wait = KeyWait::PlayAgain; }),
                    {},
                    "its board cannot stand at that wait"},
        BadPosition{"TieOnAnOpenBoard",
                    Change([](GamePosition& p) {
                      p.wait = KeyWait::PlayAgain;
                      p.outcome = GameOutcome::Tie;
                    }),
                    {},
                    "its board cannot stand at that wait"},
        BadPosition{"TimeBeforeTheStart",
                    {},
                    [](PositionBytes& b) { b[33] = 0x80; },
                    "its time is out of range"},
        BadPosition{"ToneAfterNow",
                    Change([](GamePosition& p) { p.lastTone.start = p.now + 1; }),
                    {},
                    "its last tone is out of range"},
        BadPosition{"ToneBelowTheSpeaker",
                    Change([](GamePosition& p) { p.lastTone.frequencyHz = 20; }),
                    {},
                    "its last tone is out of range"},
        BadPosition{"SilenceThatLasts",
                    Change([](GamePosition& p) { p.lastTone.frequencyHz = 0; }),
                    {},
                    "its last tone is out of range"},
        BadPosition{"EndlessTone",
                    {},
                    [](PositionBytes& b) { b[47] = 0x7F; },
                    "its last tone is out of range"}),
    [](const auto& info) { return info.param.name; });

TEST(GamePositionTest, BytesOfTheWrongSizeAreRefused) {
  const PositionBytes bytes = encodePosition(midGame());
  for (const std::size_t size : {std::size_t{0}, PositionByteCount - 1}) {
    const auto read = decodePosition(std::span(bytes).first(size));
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_EQ(std::get<std::string>(read), "not a position of this game: its size is wrong");
  }
}

}  // namespace
}  // namespace zeltivor
