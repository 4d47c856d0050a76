#include "keeping/statistics.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "game/game_options.h"
#include "keeping/kept_file.h"
#include "keeping/key_value_lines.h"
#include "platform/posix/replaced_file.h"
#include "shown_argument.h"

namespace zeltivor::keeping {

namespace {

namespace fs = std::filesystem;

struct Count {
  std::string_view key;  // after the opponent's name and a dot
  std::uint64_t Tally::*field;
  std::string_view one;
  std::string_view many;
};

constexpr std::array<Count, 3> Counts{{
    {"wins", &Tally::wins, "win", "wins"},
    {"losses", &Tally::losses, "loss", "losses"},
    {"ties", &Tally::ties, "tie", "ties"},
}};

bool isOpponentName(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

std::optional<std::uint64_t> countOf(std::string_view value) {
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (value.empty() || error != std::errc{} || end != value.data() + value.size()) {
    return std::nullopt;
  }
  return number;
}

// What a line sets: the opponent's tally and which count of it, or why it sets nothing.
std::variant<std::uint64_t*, std::string> countSetBy(const KeyValueLine& line,
                                                     Statistics& statistics) {
  const std::size_t dot = line.key.rfind('.');
  const std::string_view opponent = std::string_view(line.key).substr(0, dot);
  const auto count =
      std::ranges::find(Counts, std::string_view(line.key).substr(dot + 1), &Count::key);
  if (dot == std::string::npos || !isOpponentName(opponent) || count == Counts.end()) {
    return "unknown entry '" + shownArgument(line.key) + "'";
  }
  return &(statistics[std::string(opponent)].*count->field);
}

const std::string_view Heading =
    "# zeltivor's statistics: the games finished against each opponent, for zeltivor --stats\n";

std::string countsInWords(const Tally& tally) {
  std::string words;
  for (const Count& count : Counts) {
    const std::uint64_t number = tally.*count.field;
    if (!words.empty()) words += ", ";
    words += std::to_string(number) + " " + std::string(number == 1 ? count.one : count.many);
  }
  return words;
}

}  // namespace

std::variant<Statistics, StatisticsProblem> statisticsFromText(std::string_view text,
                                                               const fs::path& path) {
  const KeyValueLines lines = readKeyValueLines(text);
  if (!lines.problems.empty()) {
    const LineProblem& first = lines.problems.front();
    return StatisticsProblem{lineMessage(path, first.number, first.problem)};
  }
  Statistics statistics;
  std::map<std::string, int, std::less<>> setOn;
  for (const KeyValueLine& line : lines.entries) {
    const auto set = countSetBy(line, statistics);
    if (const auto* problem = std::get_if<std::string>(&set)) {
      return StatisticsProblem{lineMessage(path, line.number, *problem)};
    }
    if (!setOn.try_emplace(line.key, line.number).second) {
      return StatisticsProblem{lineMessage(path, line.number, line.key + " is given again")};
    }
    const auto number = countOf(line.value);
    if (!number) {
      return StatisticsProblem{
          lineMessage(path, line.number, quotedArgument(line.value) + " is not a count of games")};
    }
    *std::get<std::uint64_t*>(set) = *number;
  }
  return statistics;
}

std::string statisticsText(const Statistics& statistics) {
  std::string text(Heading);
  for (const auto& [opponent, tally] : statistics) {
    for (const Count& count : Counts) {
      text += opponent + "." + std::string(count.key) + " = " + std::to_string(tally.*count.field) +
              "\n";
    }
  }
  return text;
}

std::string statisticsTable(const Statistics& statistics) {
  if (statistics.empty()) return "No games finished yet.\n";
  std::string table;
  for (const auto& [opponent, tally] : statistics) {
    table += opponent + ": " + countsInWords(tally) + "\n";
  }
  return table;
}

void count(Statistics& statistics, std::string_view opponent, records::Outcome outcome) {
  Tally& tally = statistics[std::string(opponent)];
  std::uint64_t& number = outcome == records::Outcome::HumanWins      ? tally.wins
                          : outcome == records::Outcome::ComputerWins ? tally.losses
                                                                      : tally.ties;
  if (number < std::numeric_limits<std::uint64_t>::max()) ++number;
}

std::variant<Statistics, StatisticsProblem> readStatistics(const std::optional<fs::path>& path) {
  if (!path) {
    return StatisticsProblem{
        "zeltivor: no folder for the statistics: neither XDG_DATA_HOME nor HOME is an absolute "
        "folder"};
  }
  const KeptFile file = readKeptFile(*path);
  switch (file.found) {
    case KeptFile::Found::Missing:
      return Statistics{};
    case KeptFile::Found::Unreadable:
      return StatisticsProblem{"zeltivor: " + file.problem};
    case KeptFile::Found::Read:
      break;
  }
  return statisticsFromText(file.text, *path);
}

void countGame(const std::optional<fs::path>& path, std::string_view opponent,
               records::Outcome outcome, std::ostream& diagnostics) {
  std::optional<posix::FolderLock> held;
  if (path) {
    auto hold = holdKeptFolder(*path);
    if (const auto* problem = std::get_if<std::string>(&hold)) {
      diagnostics << "zeltivor: the game is not counted: " << shownText(*problem)
                  << "; the file is as it was\n";
      return;
    }
    held.emplace(std::move(std::get<posix::FolderLock>(hold)));
  }
  auto read = readStatistics(path);
  if (const auto* problem = std::get_if<StatisticsProblem>(&read)) {
    diagnostics << problem->message << "; the game is not counted, and the file is left as it is\n";
    return;
  }
  Statistics& statistics = std::get<Statistics>(read);
  count(statistics, opponent, outcome);
  if (auto error = posix::replaceFile(*path, statisticsText(statistics))) {
    diagnostics << "zeltivor: the game is not counted: " << shownText(*error)
                << "; the file is as it was\n";
  }
}

StatisticsKeeping::StatisticsKeeping(std::optional<fs::path> path, std::ostream& diagnostics)
    // A count needs only the game's result: the recorder's program and date go unused.
    : recorder_(
          {}, [] { return std::string(); },
          [path = std::move(path), &diagnostics](const records::GameRecord& game) {
            countGame(path, opponentName(game.opponent), game.result, diagnostics);
          }) {}

}  // namespace zeltivor::keeping
