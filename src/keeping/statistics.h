#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

#include "records/game_recorder.h"

namespace zeltivor::keeping {

// The player's games against one opponent.
struct Tally {
  std::uint64_t wins = 0;
  std::uint64_t losses = 0;
  std::uint64_t ties = 0;
  friend bool operator==(const Tally&, const Tally&) = default;
};

// By the opponent's name; a name this program does not know (a later one's) is kept as well.
using Statistics = std::map<std::string, Tally, std::less<>>;

// Why the statistics cannot be had, in one line for the player.
struct StatisticsProblem {
  std::string message;
};

// The statistics a file's text holds, or the first line that is not as the program writes it.
std::variant<Statistics, StatisticsProblem> statisticsFromText(std::string_view text,
                                                               const std::filesystem::path& path);
// The text of a statistics file.
std::string statisticsText(const Statistics& statistics);
// The statistics as a person or a screen reader reads them, one opponent a line.
std::string statisticsTable(const Statistics& statistics);

// One more game with that outcome; a count at the largest the file keeps, 2^64 - 1, stays there
// rather than wrap to 0.
void count(Statistics& statistics, std::string_view opponent, records::Outcome outcome);

// The statistics kept at `path`: none yet when there is no file.
std::variant<Statistics, StatisticsProblem> readStatistics(
    const std::optional<std::filesystem::path>& path);

// Counts one finished game in the file, replacing it all at once. A file that cannot be read or
// is not as the program writes it is left as it is, and the game is not counted: that is said in
// one line, as is a file that could not be written.
void countGame(const std::optional<std::filesystem::path>& path, std::string_view opponent,
               records::Outcome outcome, std::ostream& diagnostics);

// Hears of a run and counts every game it finishes against the opponent that played it.
class StatisticsKeeping {
 public:
  StatisticsKeeping(std::optional<std::filesystem::path> path, std::ostream& diagnostics);
  StatisticsKeeping(const StatisticsKeeping&) = delete;
  StatisticsKeeping& operator=(const StatisticsKeeping&) = delete;

  RunWatcher* watcher() { return &recorder_; }

 private:
  records::GameRecorder recorder_;
};

}  // namespace zeltivor::keeping
