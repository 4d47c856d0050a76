#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zeltivor::records {

enum class Side { Human, Computer };
enum class Outcome { HumanWins, ComputerWins, Tie };

// One finished game: enough to play it back move for move, the computer's replies included.
struct GameRecord {
  std::string program;  // the program and version that played it
  std::string date;     // YYYY-MM-DD
  Side firstMover = Side::Human;
  std::uint32_t randomState = 0;  // the random generator's state when the game began
  std::vector<int> columns;       // every move, both sides in turn, the first mover's first
  Outcome result = Outcome::Tie;

  friend bool operator==(const GameRecord&, const GameRecord&) = default;
};

// "human" or "computer", as a record names a side.
std::string_view sideName(Side side);

// One game in the text format, ending with a blank line, so that games appended one after the
// other read as a file of games.
std::string formatRecord(const GameRecord& record);

struct RecordError {
  int line = 0;  // from 1
  std::string message;
};

// Limits that keep a damaged or hostile file from taking the program's memory or time.
inline constexpr std::size_t MaxRecordLineLength = 1000;
inline constexpr std::size_t MaxRecordFileBytes = 16u << 20;

// Every game of a record file, or the first fault with its line.
std::variant<std::vector<GameRecord>, RecordError> readRecords(std::istream& in);

}  // namespace zeltivor::records
