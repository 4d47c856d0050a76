// One headless run of many games joined by replays. Checks that every computer move is the one
// a single, never restarted random generator predicts, that memory stays flat and that the time
// per game does not grow; then a run of 100,000 keys typed ahead, which must take every key at
// a key wait and go on to their end. Prints the figures; exits 1 when a check fails.
//
//   zeltivor_soak [GAMES]        the soak run (10000 games by default)
//   zeltivor_soak --keys GAMES   prints the key script of the first GAMES games, for --keys
#include <sys/resource.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <deque>
#include <functional>
#include <iostream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/run_watcher.h"
#include "game/zeltivor_run.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_run.h"
#include "run_model.h"

namespace zeltivor {
namespace {

constexpr int DefaultGames = 10000;
constexpr int SampleEvery = 1000;
constexpr long MaxPeakGrowthKb = 1024;
// The last stretch of games may take at most this many times as long as the first: a cost that
// grew with the number of games played would show as a far larger ratio.
constexpr double MaxChunkTimeRatio = 2.0;

// Hands each complete line written to it to a handler, keeping nothing else.
class LineSink final : public std::streambuf {
 public:
  explicit LineSink(std::function<void(std::string_view)> handler) : handler_(std::move(handler)) {}

 protected:
  int_type overflow(int_type character) override {
    if (character == '\n') {
      handler_(line_);
      line_.clear();
    } else if (character != traits_type::eof()) {
      line_.push_back(static_cast<char>(character));
    }
    return traits_type::not_eof(character);
  }

 private:
  std::function<void(std::string_view)> handler_;
  std::string line_;
};

constexpr std::string_view PlayAgain = "row 1 \"              PLAY AGAIN?\"";

long peakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double cpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

std::optional<GameResult> resultShownBy(std::string_view line) {
  if (!line.starts_with("row 25 ")) return std::nullopt;
  if (line.find("Y O U  W I N") != std::string_view::npos) return GameResult::HumanWins;
  if (line.find("C O M P U T E R   W I N S") != std::string_view::npos) {
    return GameResult::ComputerWins;
  }
  if (line.find("T I E  G A M E") != std::string_view::npos) return GameResult::Tie;
  return std::nullopt;
}

// The column in a complete "COMPUTER PICKS COLUMN n" status line.
std::optional<int> computerColumnShownBy(std::string_view line) {
  constexpr std::string_view Announcement = "COMPUTER PICKS COLUMN  ";
  const auto at = line.find(Announcement);
  if (!line.starts_with("row 25 ") || at == std::string_view::npos) return std::nullopt;
  const std::string_view rest = line.substr(at + Announcement.size());
  int column = 0;
  if (std::from_chars(rest.data(), rest.data() + rest.size(), column).ec != std::errc{}) {
    return std::nullopt;
  }
  return column;
}

class SoakRun {
 public:
  explicit SoakRun(int games) : games_(games) {}

  int run() {
    LineSink sink([this](std::string_view line) { onTraceLine(line); });
    std::ostream trace(&sink);
    headless::HeadlessPlatform platform({&trace, std::nullopt});
    // The keys of one game at a time: a run of any length holds only those.
    headless::ScriptFeed keys([this] { return nextKey(); });
    RunObservers observers;
    observers.add(&platform);
    ZeltivorRun run(platform, &observers, &keys);
    run.endOfInput();
    run_ = &run;
    std::printf("%8s %10s %16s %14s\n", "games", "cpu_s", "ms_per_game", "peak_rss_kb");
    startCpu_ = chunkStartCpu_ = cpuSeconds();
    if (playOnVirtualTime(run) == RunEnd::Stopped) {
      fail("the game asked for a key after the last planned one");
    }
    return report();
  }

 private:
  // The keys of the game being typed are kept apart from the plans being checked: a game's
  // last key may be asked for before or after it shows "PLAY AGAIN?".
  std::optional<Key> nextKey() {
    if (nextKeyIndex_ == typing_.size()) {
      if (gamesPlanned_ == games_) return std::nullopt;
      ++gamesPlanned_;
      planned_.push_back(model_.planGame(gamesPlanned_ == games_));
      typing_ = planned_.back().keys;
      nextKeyIndex_ = 0;
    }
    return typing_[nextKeyIndex_++];
  }

  void onTraceLine(std::string_view line) {
    if (line == "exit") {
      exited_ = true;
    } else if (line == PlayAgain) {
      finishGame();
    } else if (const auto column = computerColumnShownBy(line)) {
      checkComputerMove(*column);
    } else if (const auto result = resultShownBy(line)) {
      if (!shownResult_)
        shownResult_ = result;
      else
        fail("a second result in game " + std::to_string(gamesFinished_ + 1));
    }
  }

  void checkComputerMove(int column) {
    if (planned_.empty()) return fail("a computer move before any key");
    const auto& expected = planned_.front().computerColumns;
    if (moveIndex_ >= expected.size() || expected[moveIndex_] != column) {
      fail("game " + std::to_string(gamesFinished_ + 1) + ", computer move " +
           std::to_string(moveIndex_ + 1) + ": column " + std::to_string(column) +
           " where a continued random sequence picks another");
    }
    ++moveIndex_;
    ++computerMovesChecked_;
  }

  void finishGame() {
    ++gamesFinished_;
    const PlannedGame& game = planned_.front();
    const std::string which = "game " + std::to_string(gamesFinished_);
    if (moveIndex_ != game.computerColumns.size()) fail(which + ": computer moves missing");
    if (shownResult_ != game.result) fail(which + ": not the result planned");
    if (run_->randomState() != game.randomStateAfter) {
      fail(which + ": the random state is not that of the continued sequence");
    }
    planned_.pop_front();
    moveIndex_ = 0;
    shownResult_.reset();
    if (gamesFinished_ == 1) firstGamePeakKb_ = peakResidentKb();
    if (gamesFinished_ == 1 || gamesFinished_ % SampleEvery == 0) sample();
  }

  void sample() {
    const double now = cpuSeconds();
    const int gamesInChunk = gamesFinished_ - chunkStartGames_;
    const double chunkSeconds = now - chunkStartCpu_;
    std::printf("%8d %10.3f %16.4f %14ld\n", gamesFinished_, now - startCpu_,
                1000.0 * chunkSeconds / gamesInChunk, peakResidentKb());
    if (gamesInChunk == SampleEvery) {
      if (!firstChunkSeconds_) firstChunkSeconds_ = chunkSeconds;
      lastChunkSeconds_ = chunkSeconds;
    }
    chunkStartCpu_ = now;
    chunkStartGames_ = gamesFinished_;
  }

  int report() {
    if (!exited_) fail("the program did not end after the last game");
    if (gamesFinished_ != games_) fail("only " + std::to_string(gamesFinished_) + " games played");
    const long growthKb = peakResidentKb() - firstGamePeakKb_;
    std::printf("games played: %d, computer moves checked against the continued sequence: %ld\n",
                gamesFinished_, computerMovesChecked_);
    std::printf("CPU: %.3f s in all, %.4f ms a game\n", cpuSeconds() - startCpu_,
                1000.0 * (cpuSeconds() - startCpu_) / games_);
    std::printf("peak RSS growth after the first game: %ld KB (limit %ld KB)\n", growthKb,
                MaxPeakGrowthKb);
    if (growthKb >= MaxPeakGrowthKb) fail("memory grew by " + std::to_string(growthKb) + " KB");
    if (firstChunkSeconds_ && lastChunkSeconds_ > MaxChunkTimeRatio * *firstChunkSeconds_) {
      fail("the last " + std::to_string(SampleEvery) + " games took more than " +
           std::to_string(MaxChunkTimeRatio) + " times as long as the first");
    }
    if (firstChunkSeconds_) {
      std::printf("last %d games / first %d games CPU: %.2f (limit %.1f)\n", SampleEvery,
                  SampleEvery, lastChunkSeconds_ / *firstChunkSeconds_, MaxChunkTimeRatio);
    }
    if (failures_ > 0) {
      std::printf("FAILED: %d check(s); first: %s\n", failures_, firstFailure_.c_str());
      return 1;
    }
    std::printf("soak passed\n");
    return 0;
  }

  void fail(const std::string& message) {
    if (failures_++ == 0) firstFailure_ = message;
  }

  const int games_;
  RunModel model_;
  std::deque<PlannedGame> planned_;  // the game being played, and the next once its keys start
  std::vector<Key> typing_;          // the keys of the game planned last
  std::size_t nextKeyIndex_ = 0;
  int gamesPlanned_ = 0;
  const ZeltivorRun* run_ = nullptr;

  int gamesFinished_ = 0;
  std::size_t moveIndex_ = 0;
  std::optional<GameResult> shownResult_;
  long computerMovesChecked_ = 0;
  bool exited_ = false;

  long firstGamePeakKb_ = 0;
  double startCpu_ = 0, chunkStartCpu_ = 0;
  int chunkStartGames_ = 0;
  std::optional<double> firstChunkSeconds_;
  double lastChunkSeconds_ = 0;

  int failures_ = 0;
  std::string firstFailure_;
};

// A hundred thousand keys typed ahead, every other one "y": whoever ends a game, the replay
// question reads a "y", and the keys in between are columns, full columns and keys of no
// meaning. Every key must be taken at a key wait, and the run must go on until they are used
// up. Prints the figures; returns 1 when a check fails.
int hundredThousandKeysTypedAhead() {
  const std::vector<std::string> others{"1", "2", "{F1}", "3", "0",       "4", "5",     "q",
                                        "6", "7", "{UP}", "8", "{ENTER}", "9", "{ESC}", "Y"};
  Settings settings;
  settings.trace = true;
  long keys = 0;
  for (; keys < 100000; keys += 2) settings.keys += others[(keys / 2) % others.size()] + "y";
  long waits = 0, games = 0;
  std::string lastLine;
  LineSink sink([&](std::string_view line) {
    waits += line == "wait";
    games += line == PlayAgain;
    lastLine = line;
  });
  std::ostream trace(&sink);
  std::ostringstream errors;
  const double start = cpuSeconds();
  const int status = headless::playHeadless(settings, {}, {trace, errors});
  std::printf("keys typed ahead: %ld, key waits: %ld, games: %ld, CPU: %.3f s\n", keys, waits,
              games, cpuSeconds() - start);
  std::string failure;
  if (status != 0) failure = "the run failed: " + errors.str();
  if (waits != keys + 1) failure = "not every key was taken at a key wait";
  if (lastLine != "end") failure = "the run did not go on until the keys ran out";
  if (games <= 100) failure = "too few games for the keys";
  if (failure.empty()) {
    std::printf("keys typed ahead passed\n");
    return 0;
  }
  std::printf("FAILED: %s\n", failure.c_str());
  return 1;
}

std::optional<int> positiveNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

}  // namespace
}  // namespace zeltivor

int main(int argc, char** argv) {
  using namespace zeltivor;
  const std::string_view usage = "usage: zeltivor_soak [GAMES] | zeltivor_soak --keys GAMES\n";
  if (argc == 3 && std::string_view(argv[1]) == "--keys") {
    const auto games = positiveNumber(argv[2]);
    if (!games) return std::cerr << usage, 2;
    std::cout << keyScriptOfRun(*games);
    return 0;
  }
  std::optional<int> games = DefaultGames;
  if (argc == 2) games = positiveNumber(argv[1]);
  if (argc > 2 || !games) return std::cerr << usage, 2;
  const int soak = SoakRun(*games).run();
  const int typedAhead = hundredThousandKeysTypedAhead();
  return soak != 0 ? soak : typedAhead;
}
