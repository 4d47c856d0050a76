#include "keeping/statistics.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "keeping/kept_file.h"
#include "platform/headless/headless_run.h"
#include "support/file_size_limit.h"
#include "support/file_text.h"
#include "support/scratch_folder.h"

namespace zeltivor::keeping {
namespace {

namespace fs = std::filesystem;
using records::Outcome;

using testing::contentsOf;

TEST(StatisticsTest, TheTableSaysEachOpponentsCountsInWords) {
  Statistics statistics;
  EXPECT_EQ(statisticsTable(statistics), "No games finished yet.\n");
  for (Outcome outcome : {Outcome::HumanWins, Outcome::HumanWins, Outcome::ComputerWins,
                          Outcome::Tie, Outcome::Tie, Outcome::Tie}) {
    count(statistics, "classic", outcome);
  }
  count(statistics, "strong", Outcome::ComputerWins);
  EXPECT_EQ(statisticsTable(statistics),
            "classic: 2 wins, 1 loss, 3 ties\n"
            "strong: 0 wins, 1 loss, 0 ties\n");
}

TEST(StatisticsTest, TheTextReadsBackAsTheSameStatistics) {
  Statistics statistics;
  count(statistics, "classic", Outcome::Tie);
  count(statistics, "strong", Outcome::HumanWins);
  statistics["a-later-one"] = {7, 8, 9};
  const auto read = statisticsFromText(statisticsText(statistics), "statistics.ini");
  ASSERT_TRUE(std::holds_alternative<Statistics>(read));
  EXPECT_EQ(std::get<Statistics>(read), statistics);
}

TEST(StatisticsTest, AFileNotAsTheProgramWritesItIsRefusedAtItsFirstFault) {
  struct Case {
    const char* what;
    std::string text;
    std::string problem;  // after "zeltivor: statistics.ini:"
  };
  const Case cases[] = {
      {"a count that is no number", "classic.wins = 3\nclassic.ties = many\n",
       "2: 'many' is not a count of games"},
      {"a negative count", "classic.losses = -1\n", "1: '-1' is not a count of games"},
      {"a count too large", "classic.wins = 99999999999999999999999\n",
       "1: '99999999999999999999999' is not a count of games"},
      {"an unknown count", "classic.draws = 1\n", "1: unknown entry 'classic.draws'"},
      {"no opponent", "wins = 1\n", "1: unknown entry 'wins'"},
      {"an opponent's name out of bounds", "Classic!.wins = 1\n",
       "1: unknown entry 'Classic!.wins'"},
      {"a count given twice", "classic.wins = 1\nclassic.wins = 2\n",
       "2: classic.wins is given again"},
      {"binary junk", std::string("classic.wins = 1\n\0\x01\x02", 20),
       "2: not text: '\\x00\\x01\\x02'"},
      {"an overlong line", "classic.wins = " + std::string(300, '0') + "\n",
       "1: a line longer than 256 characters"},
  };
  for (const Case& c : cases) {
    const auto read = statisticsFromText(c.text, "statistics.ini");
    ASSERT_TRUE(std::holds_alternative<StatisticsProblem>(read)) << c.what;
    EXPECT_EQ(std::get<StatisticsProblem>(read).message, "zeltivor: statistics.ini:" + c.problem)
        << c.what;
  }
}

TEST(StatisticsTest, AnEmptyFileOrOneWithoutItsLastLineBreakIsRead) {
  const auto empty = statisticsFromText("", "statistics.ini");
  ASSERT_TRUE(std::holds_alternative<Statistics>(empty));
  EXPECT_TRUE(std::get<Statistics>(empty).empty());
  const auto unended = statisticsFromText("# x\nclassic.wins = 4", "statistics.ini");
  ASSERT_TRUE(std::holds_alternative<Statistics>(unended));
  EXPECT_EQ(std::get<Statistics>(unended), (Statistics{{"classic", {4, 0, 0}}}));
}

TEST(StatisticsTest, AByteOrderMarkBeginningTheFileIsNoPartOfItsFirstLine) {
  for (const std::string text : {"\xef\xbb\xbf"
                                 "classic.wins = 4\n",
                                 "\xef\xbb\xbf"
                                 "# x\nclassic.wins = 4\n"}) {
    const auto read = statisticsFromText(text, "statistics.ini");
    ASSERT_TRUE(std::holds_alternative<Statistics>(read)) << text;
    EXPECT_EQ(std::get<Statistics>(read), (Statistics{{"classic", {4, 0, 0}}})) << text;
  }
}

using StatisticsFileTest = testing::ScratchFolder;

TEST_F(StatisticsFileTest, EveryGameCountedIsInTheFileAtOnce) {
  const fs::path path = folder / "data" / "zeltivor" / "statistics.ini";
  std::ostringstream said;
  countGame(path, "classic", Outcome::HumanWins, said);
  countGame(path, "classic", Outcome::Tie, said);
  countGame(path, "strong", Outcome::ComputerWins, said);
  EXPECT_EQ(said.str(), "");
  const auto read = readStatistics(path);
  ASSERT_TRUE(std::holds_alternative<Statistics>(read));
  EXPECT_EQ(std::get<Statistics>(read),
            (Statistics{{"classic", {1, 0, 1}}, {"strong", {0, 1, 0}}}));
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), {}), 1);
}

TEST_F(StatisticsFileTest, GamesCountedTogetherAreEachCounted) {
  const fs::path path = folder / "zeltivor" / "statistics.ini";
  constexpr int Counters = 8;
  constexpr int GamesEach = 25;
  std::ostringstream said[Counters];
  {
    std::vector<std::jthread> counters;
    for (int each = 0; each < Counters; ++each) {
      counters.emplace_back([&path, &said = said[each]] {
        for (int game = 0; game < GamesEach; ++game) {
          countGame(path, "classic", Outcome::ComputerWins, said);
        }
      });
    }
  }
  for (const auto& each : said) EXPECT_EQ(each.str(), "");
  const auto read = readStatistics(path);
  ASSERT_TRUE(std::holds_alternative<Statistics>(read));
  EXPECT_EQ(std::get<Statistics>(read), (Statistics{{"classic", {0, Counters * GamesEach, 0}}}));
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), {}), 1);
}

// The id of a process that has ended, as a run killed during its write leaves it.
pid_t goneProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST_F(StatisticsFileTest, TemporaryFilesOfWritersThatAreGoneAreCleared) {
  const fs::path path = folder / "statistics.ini";
  const std::string gone = std::to_string(goneProcess());
  const struct {
    std::string name;
    bool cleared;
  } cases[] = {
      {".statistics.ini.new-" + gone, true},
      {".statistics.ini.new-" + std::to_string(getppid()), false},  // still writing, maybe
      {".statistics.ini.new-" + gone + "x", false},                 // not one of ours
      {".statistics.ini.new-", false},
      {".statistics.ini.new--1", false},
      {".settings.ini.new-" + gone, false},  // another file's: its own writer clears it
  };
  for (const auto& c : cases) testing::writeFile(folder / c.name, "half a file");
  std::ostringstream said;
  countGame(path, "classic", Outcome::Tie, said);
  EXPECT_EQ(said.str(), "");
  for (const auto& c : cases) EXPECT_EQ(fs::exists(folder / c.name), !c.cleared) << c.name;
  EXPECT_EQ(std::get<Statistics>(readStatistics(path)), (Statistics{{"classic", {0, 0, 1}}}));
}

TEST_F(StatisticsFileTest, ACountGoesUpToTheLargestTheFileKeepsAndStaysThere) {
  const fs::path path = folder / "statistics.ini";
  const struct {
    std::string before;  // the file's one line
    Outcome outcome;
    Tally after;
  } cases[] = {
      // The largest whole number a double holds exactly, and one past it.
      {"classic.wins = 9007199254740991", Outcome::HumanWins, {9007199254740992, 0, 0}},
      {"classic.losses = 18446744073709551614",
       Outcome::ComputerWins,
       {0, 18446744073709551615u, 0}},
      // At the top a count neither wraps to 0 nor harms the others.
      {"classic.ties = 18446744073709551615", Outcome::Tie, {0, 0, 18446744073709551615u}},
      {"classic.ties = 18446744073709551615", Outcome::HumanWins, {1, 0, 18446744073709551615u}},
  };
  for (const auto& c : cases) {
    testing::writeFile(path, c.before + "\n");
    std::ostringstream said;
    countGame(path, "classic", c.outcome, said);
    EXPECT_EQ(said.str(), "") << c.before;
    const auto read = statisticsFromText(contentsOf(path), path);
    ASSERT_TRUE(std::holds_alternative<Statistics>(read)) << c.before;
    EXPECT_EQ(std::get<Statistics>(read), (Statistics{{"classic", c.after}})) << c.before;
  }
}

TEST_F(StatisticsFileTest, AFileNamedWithoutAFolderIsCountedInTheCurrentOne) {
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  std::ostringstream said;
  countGame(fs::path("statistics.ini"), "classic", Outcome::Tie, said);
  fs::current_path(before);
  EXPECT_EQ(said.str(), "");
  EXPECT_EQ(std::get<Statistics>(readStatistics(folder / "statistics.ini")),
            (Statistics{{"classic", {0, 0, 1}}}));
}

TEST_F(StatisticsFileTest, AFolderThatCannotBeMadeIsSaidAndTheGameNotCounted) {
  testing::writeFile(folder / "zeltivor", "a file where the folder goes\n");
  std::ostringstream said;
  countGame(folder / "zeltivor" / "statistics.ini", "classic", Outcome::Tie, said);
  EXPECT_EQ(said.str(), "zeltivor: the game is not counted: " + (folder / "zeltivor").string() +
                            " is not a folder; the file is as it was\n");
  EXPECT_EQ(contentsOf(folder / "zeltivor"), "a file where the folder goes\n");
}

TEST_F(StatisticsFileTest, ADamagedOrUnreadableFileIsLeftAsItIsAndTheGameNotCounted) {
  struct Case {
    const char* what;
    void (*arrange)(const fs::path& path);
    std::string problem;  // after "zeltivor: PATH"
  };
  const Case cases[] = {
      {"a damaged line",
       [](const fs::path& path) {
         testing::writeFile(path, "classic.wins = 2\nstrong.ties = ?\n");
       },
       ":2: '?' is not a count of games"},
      {"binary junk",
       [](const fs::path& path) {
         testing::writeFile(path, std::string("\x89PNG\r\n\x1a\n\0", 9));
       },
       ":1: '\\x89PNG' is not a line of the form key = value"},
      {"a folder in its place", [](const fs::path& path) { fs::create_directories(path / "x"); },
       " is not a regular file"},
      {"a file that fails to read (/proc/self/mem)",
       [](const fs::path& path) { fs::create_symlink("/proc/self/mem", path); },
       " cannot be read: Input/output error"},
  };
  for (const Case& c : cases) {
    const fs::path path = folder / "statistics.ini";
    fs::remove_all(path);
    c.arrange(path);
    const bool kept = fs::is_regular_file(path) && !fs::is_symlink(path);
    const std::string before = kept ? contentsOf(path) : "";
    std::ostringstream said;
    countGame(path, "classic", Outcome::HumanWins, said);
    EXPECT_EQ(said.str(), "zeltivor: " + shownFile(path) + c.problem +
                              "; the game is not counted, and the file is left as it is\n")
        << c.what;
    if (kept) {
      EXPECT_EQ(contentsOf(path), before) << c.what;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1) << c.what;
  }
}

TEST_F(StatisticsFileTest, AFailedWriteLeavesTheCountsAsTheyWereAndSaysSo) {
  const fs::path path = folder / "statistics.ini";
  Statistics many;
  for (int i = 0; i < 20; ++i) many["opponent-" + std::to_string(i)] = {1, 2, 3};
  const std::string old = statisticsText(many);
  testing::writeFile(path, old);
  std::ostringstream said;
  {
    const testing::FileSizeLimit full(old.size());
    countGame(path, "classic", Outcome::Tie, said);
  }
  EXPECT_EQ(contentsOf(path), old);
  EXPECT_EQ(said.str(), "zeltivor: the game is not counted: cannot write " + path.string() +
                            ": File too large; the file is as it was\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);
}

TEST(StatisticsTest, WithNoFolderForThemThereAreNoStatistics) {
  const auto read = readStatistics(std::nullopt);
  ASSERT_TRUE(std::holds_alternative<StatisticsProblem>(read));
  EXPECT_EQ(std::get<StatisticsProblem>(read).message,
            "zeltivor: no folder for the statistics: neither XDG_DATA_HOME nor HOME is an absolute "
            "folder");
}

// Whole headless runs with the keeping among their watchers: every finished game counts against
// the run's opponent, an unfinished one does not.
TEST_F(StatisticsFileTest, EveryGameARunFinishesIsCountedAgainstItsOpponent) {
  const fs::path path = folder / "statistics.ini";
  struct Run {
    std::string keys;
    Opponent opponent;
  };
  const Run runs[] = {
      {"abcdy73471866654254164361373712216488n", Opponent::Classic},  // a tie
      {"abcdy86268776584745433371432222111186n", Opponent::Classic},  // the computer wins
      {"abcdy772117854151226n", Opponent::Classic},                   // the player wins
      // The computer wins; then a game left unfinished.
      {"abcdn123yabcdy1234", Opponent::Strong},
  };
  for (const Run& run : runs) {
    std::ostringstream out, said;
    StatisticsKeeping keeping(path, said);
    Settings settings;
    settings.keys = run.keys;
    settings.game.opponent = run.opponent;
    ASSERT_EQ(headless::playHeadless(settings, {keeping.watcher(), nullptr}, {out, said}), 0);
    EXPECT_EQ(said.str(), "") << run.keys;
  }
  const auto read = readStatistics(path);
  ASSERT_TRUE(std::holds_alternative<Statistics>(read));
  EXPECT_EQ(std::get<Statistics>(read),
            (Statistics{{"classic", {1, 1, 1}}, {"strong", {0, 1, 0}}}));
}

}  // namespace
}  // namespace zeltivor::keeping
