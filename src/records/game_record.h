#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/game_options.h"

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
  Opponent opponent = Opponent::Classic;  // who played the computer's side

  friend bool operator==(const GameRecord&, const GameRecord&) = default;
};

// "human" or "computer", as a record names a side.
std::string_view sideName(Side side);

// One game in the text format, ending with a blank line, so that games appended one after the
// other read as a file of games.
std::string formatRecord(const GameRecord& record);

struct RecordError {
  std::uint64_t line = 0;  // from 1
  std::string message;     // one line; what it quotes of the file has its controls escaped
};

// Limits that keep a damaged or hostile file from taking the program's memory or time: a
// line, and a game from its first tag to its result. The program writes a game in at most a
// dozen lines; written by hand with every move number, column and the result on a line of its
// own, a game of 64 moves takes 5 + 97 lines, and the limit leaves as much again for blank lines.
inline constexpr std::size_t MaxRecordLineLength = 1000;
inline constexpr std::size_t MaxRecordGameLines = 256;

// Reads a record file one game at a time, holding no more than one line and one game, so that
// a file of any length is read in the same memory, and only as far as it is asked to. A damaged
// game gives its first fault, and reading goes on with the game after it: the next tag pair that
// follows a line of moves or a blank line, or a new Program tag, begins the next game.
class RecordReader {
 public:
  using Entry = std::variant<GameRecord, RecordError>;

  explicit RecordReader(std::istream& in);
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;
  ~RecordReader();

  // The file's next game, or the fault of its next damaged game; nothing at the end of the file.
  std::optional<Entry> next();

 private:
  class Parser;
  std::unique_ptr<Parser> parser_;
};

}  // namespace zeltivor::records
