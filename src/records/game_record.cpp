#include "records/game_record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "board/board.h"
#include "services/random.h"

namespace zeltivor::records {

namespace {

constexpr std::size_t MoveTextWidth = 79;
constexpr std::string_view ByteOrderMark = "\xef\xbb\xbf";

// A token of the record as an error message shows it.
std::string quoted(std::string_view token) {
  return std::string("'").append(token).append("'");
}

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

// Each tag's name and how its value goes into the record; an error message for a bad value.
struct TagRule {
  std::string_view name;
  std::optional<std::string> (*apply)(GameRecord& game, std::string_view value);
};

const std::array<TagRule, 5> TagRules{{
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
}};

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Reads the input a line at a time within the limits on line length and file size.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(in) {}

  // The next line, nullopt at the end of the input, or a fault.
  std::variant<std::optional<std::string>, RecordError> next() {
    std::string line;
    char character = 0;
    bool any = false;
    while (in_.get(character)) {
      any = true;
      if (++bytes_ > MaxRecordFileBytes) {
        return RecordError{number_ + 1, "the file is larger than " +
                                            std::to_string(MaxRecordFileBytes >> 20) +
                                            " MiB, too large for a record file"};
      }
      if (character == '\n') break;
      if (character == '\0') return RecordError{number_ + 1, "a NUL byte: not a text file"};
      if (line.size() == MaxRecordLineLength) {
        return RecordError{number_ + 1, "a line longer than " +
                                            std::to_string(MaxRecordLineLength) + " characters"};
      }
      line.push_back(character);
    }
    if (!any) return std::optional<std::string>{};
    // Some editors begin a text file with the byte-order mark of UTF-8.
    if (++number_ == 1 && line.starts_with(ByteOrderMark)) line.erase(0, ByteOrderMark.size());
    return std::optional<std::string>{std::move(line)};
  }

  int lineNumber() const { return number_; }

 private:
  std::istream& in_;
  int number_ = 0;
  std::size_t bytes_ = 0;
};

// Takes a file apart line by line: games of tag pairs, then their moves up to the result.
class RecordParser {
 public:
  std::optional<RecordError> line(int number, std::string_view text) {
    number_ = number;
    const std::string_view content = trimmed(text);
    switch (part_) {
      case Part::BetweenGames:
        if (content.empty()) return std::nullopt;
        if (content.front() != '[') {
          return fault("expected a tag pair such as [FirstMover \"human\"] to begin a game");
        }
        startGame();
        return tagPair(content);
      case Part::Tags:
        if (content.empty()) return std::nullopt;
        if (content.front() == '[') return tagPair(content);
        if (auto missing = missingTag()) return missing;
        part_ = Part::Moves;
        return moveText(content);
      case Part::Moves:
        return moveText(content);
    }
    return std::nullopt;
  }

  std::optional<RecordError> end() {
    if (part_ != Part::BetweenGames) {
      return fault("the file ends inside a game, before its result: is it cut short?");
    }
    if (games_.empty()) return RecordError{1, "no game in the file"};
    return std::nullopt;
  }

  std::vector<GameRecord> games() && { return std::move(games_); }

 private:
  enum class Part { BetweenGames, Tags, Moves };

  RecordError fault(std::string message) const { return RecordError{number_, std::move(message)}; }

  void startGame() {
    part_ = Part::Tags;
    game_ = GameRecord{};
    tagsSeen_.fill(false);
    heights_.fill(0);
    awaitingNumber_ = true;
  }

  std::optional<RecordError> tagPair(std::string_view content) {
    const auto space = content.find(' ');
    if (content.back() != ']' || space == std::string_view::npos || content.size() < space + 4 ||
        content[space + 1] != '"' || content[content.size() - 2] != '"') {
      return fault("expected a tag pair such as [FirstMover \"human\"]");
    }
    const std::string_view name = content.substr(1, space - 1);
    const std::string_view value = content.substr(space + 2, content.size() - space - 4);
    if (value.find('"') != std::string_view::npos) return fault("a quote inside a tag's value");
    for (std::size_t i = 0; i < TagRules.size(); ++i) {
      if (TagRules[i].name != name) continue;
      if (tagsSeen_[i]) return fault("a second " + std::string(name) + " tag in one game");
      tagsSeen_[i] = true;
      if (auto error = TagRules[i].apply(game_, value)) return fault(*error);
      return std::nullopt;
    }
    return fault("unknown tag '" + std::string(name) + "': not a zeltivor game record");
  }

  std::optional<RecordError> missingTag() const {
    for (std::size_t i = 0; i < TagRules.size(); ++i) {
      if (!tagsSeen_[i]) {
        return fault("the game has no " + std::string(TagRules[i].name) + " tag");
      }
    }
    return std::nullopt;
  }

  std::optional<RecordError> moveText(std::string_view content) {
    std::size_t at = 0;
    while (at < content.size()) {
      const auto start = content.find_first_not_of(" \t", at);
      if (start == std::string_view::npos) break;
      at = std::min(content.find_first_of(" \t", start), content.size());
      const std::string_view token = content.substr(start, at - start);
      if (part_ == Part::BetweenGames) return fault(quoted(token) + " after a result");
      if (auto error = moveToken(token)) return error;
    }
    return std::nullopt;
  }

  std::optional<RecordError> moveToken(std::string_view token) {
    const bool firstMoversTurn = game_.columns.size() % 2 == 0;
    const std::string moveNumber = std::to_string(game_.columns.size() / 2 + 1) + ".";
    if (token == nameOf(OutcomeNames, game_.result)) {
      if (firstMoversTurn && !awaitingNumber_) {
        return fault("the result stands where the column of move " + moveNumber + " belongs");
      }
      games_.push_back(std::move(game_));
      part_ = Part::BetweenGames;
      return std::nullopt;
    }
    if (valueNamed(OutcomeNames, token)) {
      return fault("the result '" + std::string(token) + "' differs from the Result tag");
    }
    if (firstMoversTurn && awaitingNumber_) {
      if (token != moveNumber)
        return fault("expected move number " + moveNumber + " or the result");
      awaitingNumber_ = false;
      return std::nullopt;
    }
    if (token.size() != 1 || token[0] < '1' || token[0] > '0' + BoardColumns) {
      return fault(quoted(token) + " is not a column from 1 to 8");
    }
    const int column = token[0] - '0';
    if (heights_[column - 1] == BoardRows) {
      return fault("move " + std::to_string(game_.columns.size() + 1) + " plays column " +
                   std::string(token) + ", which is full by then");
    }
    ++heights_[column - 1];
    game_.columns.push_back(column);
    awaitingNumber_ = game_.columns.size() % 2 == 0;
    return std::nullopt;
  }

  Part part_ = Part::BetweenGames;
  int number_ = 0;
  GameRecord game_;
  std::array<bool, TagRules.size()> tagsSeen_{};
  ColumnHeights heights_{};
  bool awaitingNumber_ = true;
  std::vector<GameRecord> games_;
};

}  // namespace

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

std::variant<std::vector<GameRecord>, RecordError> readRecords(std::istream& in) {
  LineReader lines(in);
  RecordParser parser;
  for (;;) {
    auto next = lines.next();
    if (auto* error = std::get_if<RecordError>(&next)) return std::move(*error);
    const auto& line = std::get<std::optional<std::string>>(next);
    if (!line) break;
    if (auto error = parser.line(lines.lineNumber(), *line)) return std::move(*error);
  }
  if (auto error = parser.end()) return std::move(*error);
  return std::move(parser).games();
}

}  // namespace zeltivor::records
