#include "records/record_replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/zeltivor_run.h"
#include "platform/headless/headless_run.h"
#include "records/game_recorder.h"
#include "records/paced_replay.h"
#include "records/record_keeping.h"
#include "support/private_folder.h"

namespace zeltivor::records {
namespace {

// Answers every key wait as a player might: any key for a title page, either first mover, a
// random column that has room, and another game until it has played its share.
class RandomPlayer final : public RunWatcher, public KeyFeed {
 public:
  RandomPlayer(unsigned seed, int games) : random_(seed), gamesLeft_(games) {}

  void attach(const GameView& game) override { game_ = &game; }
  void keyWaitBegins(const Screen& /*screen*/) override {
    const Board& board = game_->board();
    switch (game_->state()) {
      case GameState::GameSetup:
        ready_ = pick({"a", " ", "x", "\r", extendedKey(ScanCode::F1)});
        break;
      case GameState::FirstMoverQuestion:
        ready_ = pick({"y", "Y", "n", "N", "x", "\r"});
        break;
      case GameState::HumanTurn: {
        std::vector<Key> open;
        for (int column = 1; column <= BoardColumns; ++column) {
          if (board.columnHasRoom(column)) open.push_back(std::to_string(column));
        }
        ready_ = pick(open);
        break;
      }
      case GameState::ReplayQuestion:
        ready_ = --gamesLeft_ > 0 ? pick({"y", "Y"}) : pick({"n", "\r", "q"});
        break;
      case GameState::ComputerTurn:
      case GameState::Shutdown:
        break;
    }
  }
  std::optional<Cycles> nextKeyAt(Cycles now) override {
    return ready_ ? std::optional(now) : std::nullopt;
  }
  Key takeKey() override { return std::exchange(ready_, std::nullopt).value_or(Key{}); }

 private:
  Key pick(const std::vector<Key>& keys) {
    return keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(random_)];
  }

  std::mt19937 random_;
  int gamesLeft_;
  const GameView* game_ = nullptr;
  std::optional<Key> ready_;
};

struct Played {
  std::vector<std::string> trace;
  std::vector<GameRecord> games;
  std::string errors;
  int exitCode = 0;
};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A traced headless run of the keys, or of the keys a watcher types.
Played tracedRun(const std::string& keys, const Session& session) {
  Settings settings;
  settings.keys = keys;
  settings.trace = true;
  std::ostringstream out, errors;
  Played played;
  played.exitCode = headless::playHeadless(settings, session, {out, errors});
  played.trace = linesOf(out.str());
  played.errors = errors.str();
  return played;
}

// A headless run with a recorder among its watchers, and maybe a player that types the keys.
Played playRecorded(const std::string& keys, RandomPlayer* player) {
  std::vector<GameRecord> games;
  GameRecorder recorder(
      "zeltivor test", [] { return std::string("2026-12-20"); },
      [&games](const GameRecord& game) { games.push_back(game); });
  RunObservers watchers;
  watchers.add(player);
  watchers.add(&recorder);
  Played played = tracedRun(keys, {&watchers, player});
  played.games = std::move(games);
  return played;
}

// The trace of a replay on virtual time, which makes no pause before its keys.
Played replayed(const GameRecord& game, std::ostream& diagnostics, bool& faithful) {
  RecordReplay replay(game, diagnostics);
  PacedReplay feed(replay, 0);
  Played played = tracedRun("", {&replay, &feed});
  faithful = replay.faithful();
  return played;
}

Played replayed(const GameRecord& game) {
  bool faithful = false;
  Played played = replayed(game, std::cerr, faithful);
  EXPECT_TRUE(faithful);
  return played;
}

const std::string FirstMoverQuestion = "row 25 \"     DO YOU WANT TO GO FIRST? (Y/N)\"";
const std::string PlayAgain = "row 1 \"              PLAY AGAIN?\"";

// Each game of a trace, from the key that answered who moves first (left out: any key but "n"
// lets the human begin) to the wait at "PLAY AGAIN?".
std::vector<std::vector<std::string>> gamesOf(const std::vector<std::string>& trace) {
  std::vector<std::vector<std::string>> games;
  for (std::size_t i = 0; i < trace.size(); ++i) {
    if (trace[i] != FirstMoverQuestion) continue;
    std::vector<std::string> game;
    std::size_t j = i + 3;  // past "wait" and the answer's key
    while (j < trace.size() && trace[j] != PlayAgain) game.push_back(trace[j++]);
    if (j + 1 < trace.size()) game.push_back(trace[j]), game.push_back(trace[j + 1]);
    games.push_back(std::move(game));
    i = j;
  }
  return games;
}

void expectEveryGameReplaysAsPlayed(const Played& original, const std::string& what) {
  const auto originalGames = gamesOf(original.trace);
  ASSERT_EQ(original.games.size(), originalGames.size()) << what;
  for (std::size_t k = 0; k < original.games.size(); ++k) {
    const auto replayGames = gamesOf(replayed(original.games[k]).trace);
    ASSERT_EQ(replayGames.size(), 1u) << what << " game " << k + 1;
    EXPECT_EQ(replayGames[0], originalGames[k]) << what << " game " << k + 1;
  }
}

TEST(RecordReplayTest, KnownGamesOfEveryResultReplayAsPlayed) {
  // A tie with either first mover, the computer's win with the last free cell, a human win, and
  // two games in one run, so that the second starts where the random sequence stood.
  const std::vector<std::string> scripts{
      "abcdy73471866654254164361373712216488n", "abcdn71754385337474571188712222666881n",
      "abcdy86268776584745433371432222111186n", "abcdy772117854151226n",
      "abcdy772117854151226yabcdn12345678123456781234567812345678n"};
  std::vector<std::pair<Side, Outcome>> results;
  for (const std::string& keys : scripts) {
    const Played original = playRecorded(keys, nullptr);
    ASSERT_FALSE(original.games.empty()) << keys;
    expectEveryGameReplaysAsPlayed(original, keys);
    for (const GameRecord& game : original.games)
      results.emplace_back(game.firstMover, game.result);
  }
  const std::vector<std::pair<Side, Outcome>> expected{
      {Side::Human, Outcome::Tie},          {Side::Computer, Outcome::Tie},
      {Side::Human, Outcome::ComputerWins}, {Side::Human, Outcome::HumanWins},
      {Side::Human, Outcome::HumanWins},    {Side::Computer, Outcome::ComputerWins}};
  EXPECT_EQ(results, expected);
}

TEST(RecordReplayTest, ThreeHundredRandomRunsReplayGameForGame) {
  int games = 0, computerFirst = 0, laterGames = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    RandomPlayer player(seed, 1 + static_cast<int>(seed % 3));
    const Played original = playRecorded("", &player);
    ASSERT_EQ(original.exitCode, 0);
    expectEveryGameReplaysAsPlayed(original, "seed " + std::to_string(seed));
    for (std::size_t k = 0; k < original.games.size(); ++k) {
      ++games;
      computerFirst += original.games[k].firstMover == Side::Computer;
      laterGames += k > 0;
    }
  }
  // The runs cover what a replay must get right: both first movers and games after the first.
  EXPECT_EQ(games, 600);
  EXPECT_GT(computerFirst, 100);
  EXPECT_EQ(laterGames, 300);
}

TEST(RecordReplayTest, ReplayTypesTheSameKeysAsAPlayerWhoAnsweredPlainly) {
  const Played original = playRecorded("    y772117854151226n", nullptr);
  ASSERT_EQ(original.games.size(), 1u);
  EXPECT_EQ(replayed(original.games[0]).trace, original.trace);
}

struct Tampering {
  std::string what;
  std::size_t game;  // of the fixture's two
  void (*change)(GameRecord&);
  std::string says;
};

TEST(RecordReplayTest, AReplayThatStraysFromItsRecordSaysWhereAndStops) {
  // A human win, then a game the computer opens where the random sequence stood after the first.
  const Played original =
      playRecorded("abcdy772117854151226yabcdn123456781234567812345678n", nullptr);
  ASSERT_EQ(original.games.size(), 2u);
  const std::vector<Tampering> tamperings{
      {"another computer reply", 0, [](GameRecord& g) { g.columns[1] = g.columns[1] % 8 + 1; },
       "move 2: the computer plays column 7, the record has column 8"},
      {"the program's start state for a later game", 1,
       [](GameRecord& g) { g.randomState = RandomGenerator::StartState; },
       "move 1: the computer plays column 4, the record has column 5"},
      {"cut short", 0, [](GameRecord& g) { g.columns.resize(10); },
       "the record ends after move 10, but the game goes on"},
      {"moves after the win", 0,
       [](GameRecord& g) {
         g.columns.insert(g.columns.end(), {3, 3});
       },
       "the game ends with move 29, but the record goes on to move 31"},
      {"another result", 0, [](GameRecord& g) { g.result = Outcome::Tie; },
       "the game ends in the human's win, the record says a tie"},
  };
  for (const Tampering& tampering : tamperings) {
    GameRecord game = original.games[tampering.game];
    tampering.change(game);
    std::ostringstream diagnostics;
    bool faithful = true;
    const Played replay = replayed(game, diagnostics, faithful);
    EXPECT_FALSE(faithful) << tampering.what;
    const std::string said = diagnostics.str();
    EXPECT_NE(said.find(tampering.says), std::string::npos) << tampering.what << ": " << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // Once astray the replay types nothing more: the run ends at the next key wait.
    ASSERT_GE(replay.trace.size(), 2u) << tampering.what;
    EXPECT_EQ(replay.trace[replay.trace.size() - 2], "wait") << tampering.what;
    EXPECT_EQ(replay.trace.back(), "end") << tampering.what;
  }
}

TEST(RecordKeepingTest, EachGameIsDatedTheDayItBegins) {
  const testing::PrivateFolder folder("dated-games");
  const std::string file = folder.path() / "games.txt";
  // The run starts on the last day of a year; its second game begins on the next day.
  const std::vector<std::string> days{"2026-12-31", "2027-01-01"};
  std::size_t asked = 0;
  std::ostringstream errors;
  {
    RecordKeeping records({file, std::nullopt, 0, "zeltivor test",
                           [&] { return days.at(std::min(asked++, days.size() - 1)); }},
                          errors);
    tracedRun("abcdy772117854151226yabcdn123456781234567812345678n", records.session());
  }
  std::ifstream in(file, std::ios::binary);
  RecordReader reader(in);
  std::vector<std::string> dates;
  while (auto entry = reader.next()) {
    ASSERT_TRUE(std::holds_alternative<GameRecord>(*entry));
    dates.push_back(std::get<GameRecord>(*entry).date);
  }
  EXPECT_EQ(dates, days);
  EXPECT_EQ(errors.str(), "");
}

}  // namespace
}  // namespace zeltivor::records
