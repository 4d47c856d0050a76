#include "records/game_record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "board/board.h"
#include "byte_order_mark.h"
#include "services/random.h"
#include "shown_argument.h"

namespace zeltivor::records {

namespace {

constexpr std::size_t MoveTextWidth = 79;

constexpr std::array<std::pair<Side, std::string_view>, 2> SideNames{{
    {Side::Human, "human"},
    {Side::Computer, "computer"},
}};
constexpr std::array<std::pair<Outcome, std::string_view>, 3> OutcomeNames{{
    {Outcome::HumanWins, "human-wins"},
    {Outcome::ComputerWins, "computer-wins"},
    {Outcome::Tie, "tie"},
}};

template <typename Value, std::size_t N>
std::string_view nameOf(const std::array<std::pair<Value, std::string_view>, N>& names,
                        Value value) {
  for (const auto& [each, name] : names) {
    if (each == value) return name;
  }
  return {};
}

template <typename Value, std::size_t N>
std::optional<Value> valueNamed(const std::array<std::pair<Value, std::string_view>, N>& names,
                                std::string_view name) {
  for (const auto& [value, each] : names) {
    if (each == name) return value;
  }
  return std::nullopt;
}

// Each tag's name, how its value goes into the record (an error message for a bad value), and
// whether every game has it: one that records written before it lack has a default instead.
struct TagRule {
  std::string_view name;
  std::optional<std::string> (*apply)(GameRecord& game, std::string_view value);
  bool required = true;
};

constexpr std::size_t ProgramTag = 0;
const std::array<TagRule, 6> TagRules{{
    {"Program",
     [](GameRecord& game, std::string_view value) -> std::optional<std::string> {
       game.program = value;
       return std::nullopt;
     }},
    {"Date",
     [](GameRecord& game, std::string_view value) -> std::optional<std::string> {
       game.date = value;
       return std::nullopt;
     }},
    {"FirstMover",
     [](GameRecord& game, std::string_view value) -> std::optional<std::string> {
       const auto side = valueNamed(SideNames, value);
       if (!side) return "FirstMover is 'human' or 'computer'";
       game.firstMover = *side;
       return std::nullopt;
     }},
    {"RandomState",
     [](GameRecord& game, std::string_view value) -> std::optional<std::string> {
       std::uint32_t state = 0;
       const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), state);
       if (error != std::errc{} || end != value.data() + value.size() || value.empty() ||
           state >= RandomGenerator::StateCount) {
         return "RandomState is a whole number from 0 to " +
                std::to_string(RandomGenerator::StateCount - 1);
       }
       game.randomState = state;
       return std::nullopt;
     }},
    {"Result",
     [](GameRecord& game, std::string_view value) -> std::optional<std::string> {
       const auto outcome = valueNamed(OutcomeNames, value);
       if (!outcome) return "Result is 'human-wins', 'computer-wins' or 'tie'";
       game.result = *outcome;
       return std::nullopt;
     }},
    {"Opponent",
     [](GameRecord& game, std::string_view value) -> std::optional<std::string> {
       const auto opponent = opponentNamed(value);
       if (!opponent) return "Opponent is 'classic' or 'strong'";
       game.opponent = *opponent;
       return std::nullopt;
     },
     false},
}};

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// One line of the input, and why it cannot be read as text if it cannot.
struct InputLine {
  std::uint64_t number = 0;  // from 1
  std::string text;          // at most MaxRecordLineLength characters of it
  std::optional<std::string> fault;
};

// Reads the input a line at a time, keeping no more of a line than the limit.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : buffer_(in.rdbuf()) {}

  // The next line, or nothing at the end of the input.
  std::optional<InputLine> next() {
    using Traits = std::char_traits<char>;
    if (buffer_ == nullptr) return std::nullopt;
    Traits::int_type character = buffer_->sbumpc();
    if (Traits::eq_int_type(character, Traits::eof())) return std::nullopt;
    InputLine line{++number_, {}, {}};
    // A faulty line is still read to its end, so that reading can go on after it.
    for (; !Traits::eq_int_type(character, Traits::eof()) && character != '\n';
         character = buffer_->sbumpc()) {
      if (line.fault) continue;
      if (character == '\0') {
        line.fault = "a NUL byte: not a text file";
      } else if (line.text.size() == MaxRecordLineLength) {
        line.fault = "a line longer than " + std::to_string(MaxRecordLineLength) + " characters";
      } else {
        line.text.push_back(Traits::to_char_type(character));
      }
    }
    if (line.number == 1) line.text.erase(0, byteOrderMarkLength(line.text));
    return line;
  }

 private:
  std::streambuf* buffer_;
  std::uint64_t number_ = 0;
};

bool isTagLine(std::string_view content) {
  return content.starts_with('[');
}

// Whether the line is the Program tag, the first of every game the program writes.
bool isProgramTag(std::string_view content) {
  return content.starts_with("[Program ");
}

}  // namespace

// Takes a file apart line by line: games of tag pairs, then their moves up to the result.
class RecordReader::Parser {
 public:
  explicit Parser(std::istream& in) : lines_(in) {}

  std::optional<Entry> next() {
    for (;;) {
      std::optional<InputLine> line =
          heldBack_ ? std::exchange(heldBack_, std::nullopt) : lines_.next();
      if (!line) return end();
      if (auto entry = take(std::move(*line))) return entry;
    }
  }

 private:
  enum class Part { BetweenGames, Tags, Moves, Skipping };

  std::optional<Entry> end() {
    const bool insideAGame = part_ == Part::Tags || part_ == Part::Moves;
    part_ = Part::BetweenGames;
    if (!insideAGame) return std::nullopt;
    return RecordError{number_, "the file ends inside a game, before its result: is it cut short?"};
  }

  std::optional<Entry> take(InputLine line) {
    const std::string_view content = trimmed(line.text);
    switch (part_) {
      case Part::Skipping:
        // The rest of a damaged game, up to the first line that can begin a game.
        if (!isTagLine(content) || (skippedTagLine_ && !isProgramTag(content))) {
          skippedTagLine_ = isTagLine(content);
          return std::nullopt;
        }
        part_ = Part::BetweenGames;
        [[fallthrough]];
      case Part::BetweenGames:
        if (content.empty() && !line.fault) return std::nullopt;
        startGame();
        break;
      case Part::Tags:
      case Part::Moves:
        if (beginsNextGame(content)) {
          // Written before this version, a game cut short by a full disk has the next one
          // appended right after it: that one is whole.
          number_ = line.number;
          heldBack_ = std::move(line);
          part_ = Part::BetweenGames;
          return RecordError{number_,
                             "a new game begins here, before the result of the game "
                             "before it: was that one cut short?"};
        }
        break;
    }
    number_ = line.number;
    if (++gameLines_ > MaxRecordGameLines) {
      return damaged(content, "the game goes on past " + std::to_string(MaxRecordGameLines) +
                                  " lines without its result");
    }
    if (line.fault) return damaged(content, *line.fault);
    if (auto fault = gameLine(content)) return damaged(content, std::move(*fault));
    if (!finished_) return std::nullopt;
    part_ = Part::BetweenGames;
    return std::move(game_);
  }

  bool beginsNextGame(std::string_view content) const {
    return isTagLine(content) &&
           (part_ == Part::Moves || (isProgramTag(content) && tagsSeen_[ProgramTag]));
  }

  RecordError damaged(std::string_view content, std::string message) {
    part_ = Part::Skipping;
    skippedTagLine_ = isTagLine(content);
    return RecordError{number_, std::move(message)};
  }

  void startGame() {
    part_ = Part::Tags;
    game_ = GameRecord{};
    tagsSeen_.fill(false);
    heights_.fill(0);
    awaitingNumber_ = true;
    finished_ = false;
    gameLines_ = 0;
  }

  // One line of the game: a fault, if it has one.
  std::optional<std::string> gameLine(std::string_view content) {
    if (part_ == Part::Tags) {
      if (content.empty()) return std::nullopt;
      if (isTagLine(content)) return tagPair(content);
      if (gameLines_ == 1) {
        return "expected a tag pair such as [FirstMover \"human\"] to begin a game";
      }
      if (auto missing = missingTag()) return missing;
      part_ = Part::Moves;
    }
    return moveText(content);
  }

  std::optional<std::string> tagPair(std::string_view content) {
    const auto space = content.find(' ');
    if (content.back() != ']' || space == std::string_view::npos || content.size() < space + 4 ||
        content[space + 1] != '"' || content[content.size() - 2] != '"') {
      return "expected a tag pair such as [FirstMover \"human\"]";
    }
    const std::string_view name = content.substr(1, space - 1);
    const std::string_view value = content.substr(space + 2, content.size() - space - 4);
    if (value.find('"') != std::string_view::npos) return "a quote inside a tag's value";
    for (std::size_t i = 0; i < TagRules.size(); ++i) {
      if (TagRules[i].name != name) continue;
      if (tagsSeen_[i]) return "a second " + std::string(name) + " tag in one game";
      tagsSeen_[i] = true;
      return TagRules[i].apply(game_, value);
    }
    return "unknown tag " + quotedArgument(name) + ": not a zeltivor game record";
  }

  std::optional<std::string> missingTag() const {
    for (std::size_t i = 0; i < TagRules.size(); ++i) {
      if (TagRules[i].required && !tagsSeen_[i])
        return "the game has no " + std::string(TagRules[i].name) + " tag";
    }
    return std::nullopt;
  }

  std::optional<std::string> moveText(std::string_view content) {
    std::size_t at = 0;
    while (at < content.size()) {
      const auto start = content.find_first_not_of(" \t", at);
      if (start == std::string_view::npos) break;
      at = std::min(content.find_first_of(" \t", start), content.size());
      const std::string_view token = content.substr(start, at - start);
      if (finished_) return quotedArgument(token) + " after a result";
      if (auto error = moveToken(token)) return error;
    }
    return std::nullopt;
  }

  std::optional<std::string> moveToken(std::string_view token) {
    const bool firstMoversTurn = game_.columns.size() % 2 == 0;
    const std::string moveNumber = std::to_string(game_.columns.size() / 2 + 1) + ".";
    if (token == nameOf(OutcomeNames, game_.result)) {
      if (firstMoversTurn && !awaitingNumber_) {
        return "the result stands where the column of move " + moveNumber + " belongs";
      }
      finished_ = true;
      return std::nullopt;
    }
    if (valueNamed(OutcomeNames, token)) {
      return "the result '" + std::string(token) + "' differs from the Result tag";
    }
    if (firstMoversTurn && awaitingNumber_) {
      if (token != moveNumber) return "expected move number " + moveNumber + " or the result";
      awaitingNumber_ = false;
      return std::nullopt;
    }
    if (token.size() != 1 || token[0] < '1' || token[0] > '0' + BoardColumns) {
      return quotedArgument(token) + " is not a column from 1 to 8";
    }
    const int column = token[0] - '0';
    if (heights_[column - 1] == BoardRows) {
      return "move " + std::to_string(game_.columns.size() + 1) + " plays column " +
             std::string(token) + ", which is full by then";
    }
    ++heights_[column - 1];
    game_.columns.push_back(column);
    awaitingNumber_ = game_.columns.size() % 2 == 0;
    return std::nullopt;
  }

  LineReader lines_;
  std::optional<InputLine> heldBack_;  // the line that begins the next game, read too early
  Part part_ = Part::BetweenGames;
  std::uint64_t number_ = 0;  // of the line last taken
  bool skippedTagLine_ = false;
  std::size_t gameLines_ = 0;
  GameRecord game_;
  std::array<bool, TagRules.size()> tagsSeen_{};
  ColumnHeights heights_{};
  bool awaitingNumber_ = true;
  bool finished_ = false;
};

std::string_view sideName(Side side) {
  return nameOf(SideNames, side);
}

std::string formatRecord(const GameRecord& record) {
  std::string text;
  const auto tag = [&text](std::string_view name, std::string_view value) {
    text.append("[").append(name).append(" \"").append(value).append("\"]\n");
  };
  tag("Program", record.program);
  tag("Date", record.date);
  tag("Opponent", opponentName(record.opponent));
  tag("FirstMover", sideName(record.firstMover));
  tag("RandomState", std::to_string(record.randomState));
  tag("Result", nameOf(OutcomeNames, record.result));
  text += '\n';
  // A move number stays on the line of the move it numbers.
  std::string line;
  const auto append = [&](const std::string& unit) {
    if (!line.empty() && line.size() + 1 + unit.size() > MoveTextWidth) {
      text += line + '\n';
      line.clear();
    }
    line += (line.empty() ? "" : " ") + unit;
  };
  for (std::size_t i = 0; i < record.columns.size(); ++i) {
    const std::string column = std::to_string(record.columns[i]);
    append(i % 2 == 0 ? std::to_string(i / 2 + 1) + ". " + column : column);
  }
  append(std::string(nameOf(OutcomeNames, record.result)));
  text += line + "\n\n";
  return text;
}

RecordReader::RecordReader(std::istream& in) : parser_(std::make_unique<Parser>(in)) {}

RecordReader::~RecordReader() = default;

std::optional<RecordReader::Entry> RecordReader::next() {
  return parser_->next();
}

}  // namespace zeltivor::records
