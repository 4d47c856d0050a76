#include "records/game_record.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "services/random.h"

namespace zeltivor::records {
namespace {

std::variant<std::vector<GameRecord>, RecordError> read(const std::string& text) {
  std::istringstream in(text);
  return readRecords(in);
}

GameRecord humanWinsInSeven() {
  return {"zeltivor 1.0.0",      "2026-12-20",      Side::Human, 5,
          {4, 1, 4, 2, 4, 3, 4}, Outcome::HumanWins};
}

// A full board: every column filled bottom to top, column after column.
GameRecord tieOfSixtyFourMoves() {
  GameRecord record{
      "zeltivor 1.0.0", "2026-12-21", Side::Computer, RandomGenerator::StateCount - 1, {},
      Outcome::Tie};
  for (int column = 1; column <= 8; ++column)
    record.columns.insert(record.columns.end(), 8, column);
  return record;
}

TEST(RecordFormatTest, WritesTagPairsThenNumberedMovesThenTheResult) {
  EXPECT_EQ(formatRecord(humanWinsInSeven()),
            "[Program \"zeltivor 1.0.0\"]\n"
            "[Date \"2026-12-20\"]\n"
            "[FirstMover \"human\"]\n"
            "[RandomState \"5\"]\n"
            "[Result \"human-wins\"]\n"
            "\n"
            "1. 4 1 2. 4 2 3. 4 3 4. 4 human-wins\n"
            "\n");
}

TEST(RecordFormatTest, LongGamesWrapWithEachMoveNumberBesideItsMove) {
  const std::string text = formatRecord(tieOfSixtyFourMoves());
  std::istringstream lines(text.substr(text.find("\n\n") + 2));
  int moveLines = 0;
  for (std::string line; std::getline(lines, line) && !line.empty();) {
    ++moveLines;
    EXPECT_LE(line.size(), 79u) << line;
    EXPECT_NE(line.back(), '.') << line;
  }
  EXPECT_GT(moveLines, 1);
}

TEST(RecordFormatTest, GamesReadBackAsWritten) {
  GameRecord computerWins{"zeltivor 1.0.0",      "2026-12-22",         Side::Computer, 0,
                          {1, 1, 2, 2, 3, 3, 4}, Outcome::ComputerWins};
  GameRecord lastMoverSecond{
      "x", "", Side::Human, 123456, {1, 2, 1, 2, 1, 2, 8, 2}, Outcome::ComputerWins};
  const std::vector<std::vector<GameRecord>> files{
      {humanWinsInSeven()},
      {tieOfSixtyFourMoves()},
      {computerWins, humanWinsInSeven(), lastMoverSecond, tieOfSixtyFourMoves()},
  };
  for (const auto& games : files) {
    std::string text;
    for (const GameRecord& game : games) text += formatRecord(game);
    const auto read_back = read(text);
    ASSERT_TRUE(std::holds_alternative<std::vector<GameRecord>>(read_back))
        << std::get<RecordError>(read_back).message;
    EXPECT_EQ(std::get<std::vector<GameRecord>>(read_back), games);
  }
}

TEST(RecordFormatTest, ReadsMovesSpreadOverLinesAndSpacesAsAPersonMightWriteThem) {
  const auto read_back = read(
      "\n[Program \"p\"]\r\n  [Date \"d\"]\n[FirstMover \"human\"]\n[RandomState \"5\"]\n"
      "[Result \"human-wins\"]\n1. 4   1\n\t2. 4 2 3.\n4 3\n4. 4\nhuman-wins\n");
  ASSERT_TRUE(std::holds_alternative<std::vector<GameRecord>>(read_back))
      << std::get<RecordError>(read_back).message;
  const auto& games = std::get<std::vector<GameRecord>>(read_back);
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].columns, humanWinsInSeven().columns);
}

TEST(RecordFormatTest, AByteOrderMarkBeginningTheFileIsNoPartOfTheFirstTag) {
  const auto read_back = read("\xef\xbb\xbf" + formatRecord(humanWinsInSeven()));
  ASSERT_TRUE(std::holds_alternative<std::vector<GameRecord>>(read_back))
      << std::get<RecordError>(read_back).message;
  EXPECT_EQ(std::get<std::vector<GameRecord>>(read_back),
            std::vector<GameRecord>{humanWinsInSeven()});
}

struct Damage {
  std::string text;
  int line;
  std::string says;
};

const std::string Tags =
    "[Program \"p\"]\n[Date \"d\"]\n[FirstMover \"human\"]\n[RandomState \"5\"]\n"
    "[Result \"tie\"]\n\n";  // the moves begin on line 7

TEST(RecordFormatTest, DamagedRecordsNameTheLineAtFault) {
  const std::vector<Damage> damages{
      {"", 1, "no game"},
      {"\n\n", 1, "no game"},
      {"hello world\n", 1, "expected a tag pair"},
      {"[Event \"World Championship\"]\n[Site \"?\"]\n\n1. e4 e5 1-0\n", 1, "unknown tag 'Event'"},
      {"[Program p]\n", 1, "expected a tag pair"},
      {"[Program \"a\"b\"]\n", 1, "a quote inside"},
      {"[Program \"p\"]\n[Date \"d\"]\n[Date \"e\"]\n", 3, "a second Date tag"},
      {"[Program \"p\"]\n[Date \"d\"]\n[RandomState \"5\"]\n[Result \"tie\"]\n\n1. 4 tie\n", 6,
       "no FirstMover tag"},
      {"[FirstMover \"nobody\"]\n", 1, "FirstMover is 'human' or 'computer'"},
      {"[RandomState \"16777216\"]\n", 1, "RandomState is a whole number from 0 to 16777215"},
      {"[RandomState \"-1\"]\n", 1, "RandomState"},
      {"[RandomState \"\"]\n", 1, "RandomState"},
      {"[RandomState \"12abc\"]\n", 1, "RandomState"},
      {"[Result \"1-0\"]\n", 1, "Result is"},
      {Tags, 6, "ends inside a game"},
      {Tags + "1. 4 1 2. 4\n", 7, "ends inside a game"},
      {Tags + "1. 4 9 tie\n", 7, "'9' is not a column from 1 to 8"},
      {Tags + "1. 4 1\n2. 0 tie\n", 8, "'0' is not a column"},
      {Tags + "1. 44 tie\n", 7, "'44' is not a column"},
      {Tags + "4 1 tie\n", 7, "expected move number 1."},
      {Tags + "1. 4 1 3. 2 tie\n", 7, "expected move number 2."},
      {Tags + "1. tie\n", 7, "where the column of move 1."},
      {Tags + "1. 4 1 human-wins\n", 7, "differs from the Result tag"},
      {Tags + "1. 4 1 tie 2. 3\n", 7, "after a result"},
      {Tags + "1. 1 1 2. 1 1 3. 1 1 4. 1 1 5. 1 tie\n", 7, "move 9 plays column 1, which is full"},
      {Tags + "1. 4 1 tie\n\n" + Tags.substr(0, Tags.find("[FirstMover")), 10,
       "ends inside a game"},
      {Tags + std::string("1. 4\0 1 tie\n", 12), 7, "NUL"},
      {Tags + std::string(MaxRecordLineLength + 1, ' ') + "\n", 7, "a line longer than 1000"},
  };
  for (const Damage& damage : damages) {
    const auto result = read(damage.text);
    ASSERT_TRUE(std::holds_alternative<RecordError>(result)) << damage.text;
    const RecordError& error = std::get<RecordError>(result);
    EXPECT_EQ(error.line, damage.line) << damage.text << ": " << error.message;
    EXPECT_NE(error.message.find(damage.says), std::string::npos)
        << damage.text << ": " << error.message;
  }
}

TEST(RecordFormatTest, AHugeFileIsRefusedAtTheLineThatCrossesTheLimit) {
  const GameRecord game = humanWinsInSeven();
  const std::string one = formatRecord(game);
  std::string text;
  while (text.size() <= MaxRecordFileBytes) text += one;
  const auto result = read(text);
  ASSERT_TRUE(std::holds_alternative<RecordError>(result));
  const RecordError& error = std::get<RecordError>(result);
  EXPECT_NE(error.message.find("larger than 16 MiB"), std::string::npos) << error.message;
  const auto linesBefore = std::count(text.begin(), text.begin() + MaxRecordFileBytes, '\n');
  EXPECT_EQ(error.line, linesBefore + 1);
}

}  // namespace
}  // namespace zeltivor::records
