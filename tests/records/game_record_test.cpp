#include "records/game_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "services/random.h"

namespace zeltivor::records {
namespace {

using Entry = RecordReader::Entry;

std::vector<Entry> entriesOf(std::istream& in) {
  RecordReader reader(in);
  std::vector<Entry> entries;
  while (auto entry = reader.next()) entries.push_back(std::move(*entry));
  return entries;
}

std::vector<Entry> entriesOf(const std::string& text) {
  std::istringstream in(text);
  return entriesOf(in);
}

// The games of a file that holds no damaged one; a test failure for the first fault.
std::vector<GameRecord> gamesOf(const std::string& text) {
  std::vector<GameRecord> games;
  for (Entry& entry : entriesOf(text)) {
    if (const auto* fault = std::get_if<RecordError>(&entry)) {
      ADD_FAILURE() << "line " << fault->line << ": " << fault->message;
      continue;
    }
    games.push_back(std::move(std::get<GameRecord>(entry)));
  }
  return games;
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
            "[Opponent \"classic\"]\n"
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
  GameRecord againstStrong = computerWins;
  againstStrong.opponent = Opponent::Strong;
  const std::vector<std::vector<GameRecord>> files{
      {humanWinsInSeven()},
      {tieOfSixtyFourMoves()},
      {againstStrong},
      {computerWins, humanWinsInSeven(), againstStrong, lastMoverSecond, tieOfSixtyFourMoves()},
  };
  for (const auto& games : files) {
    std::string text;
    for (const GameRecord& game : games) text += formatRecord(game);
    EXPECT_EQ(gamesOf(text), games);
  }
}

TEST(RecordFormatTest, ReadsMovesSpreadOverLinesAndSpacesAsAPersonMightWriteThem) {
  const auto games = gamesOf(
      "\n[Program \"p\"]\r\n  [Date \"d\"]\n[FirstMover \"human\"]\n[RandomState \"5\"]\n"
      "[Result \"human-wins\"]\n1. 4   1\n\t2. 4 2 3.\n4 3\n4. 4\nhuman-wins\n");
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].columns, humanWinsInSeven().columns);
}

TEST(RecordFormatTest, AByteOrderMarkBeginningTheFileIsNoPartOfTheFirstTag) {
  EXPECT_EQ(gamesOf("\xef\xbb\xbf" + formatRecord(humanWinsInSeven())),
            std::vector<GameRecord>{humanWinsInSeven()});
}

// Records written before the opponent could be chosen have no Opponent tag: the game's own.
TEST(RecordFormatTest, AGameWithoutAnOpponentTagWasPlayedByTheClassicOpponent) {
  const std::string withoutOpponent =
      "[Program \"p\"]\n[Date \"d\"]\n[FirstMover \"human\"]\n[RandomState \"5\"]\n"
      "[Result \"human-wins\"]\n\n1. 4 1 2. 4 2 3. 4 3 4. 4 human-wins\n";
  const std::string strong = formatRecord(GameRecord{
      "p", "d", Side::Human, 5, {4, 1, 4, 2, 4, 3, 4}, Outcome::HumanWins, Opponent::Strong});
  ASSERT_NE(strong.find("[Opponent \"strong\"]\n"), std::string::npos) << strong;
  const auto games = gamesOf(withoutOpponent + "\n" + strong);
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].opponent, Opponent::Classic);
  EXPECT_EQ(games[1].opponent, Opponent::Strong);
}

struct Damage {
  std::string text;
  std::uint64_t line;
  std::string says;
};

const std::string Tags =
    "[Program \"p\"]\n[Date \"d\"]\n[FirstMover \"human\"]\n[RandomState \"5\"]\n"
    "[Result \"tie\"]\n\n";  // the moves begin on line 7

TEST(RecordFormatTest, DamagedRecordsNameTheLineAtFault) {
  const std::vector<Damage> damages{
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
      {"[Opponent \"grandmaster\"]\n", 1, "Opponent is 'classic' or 'strong'"},
      {"[Opponent \"Strong\"]\n", 1, "Opponent is 'classic' or 'strong'"},
      {"[Program \"p\"]\n[Opponent \"strong\"]\n[Opponent \"strong\"]\n", 3,
       "a second Opponent tag"},
      {Tags, 6, "ends inside a game"},
      {Tags + "1. 4 1 2. 4\n", 7, "ends inside a game"},
      {Tags + "1. 4 9 tie\n", 7, "'9' is not a column from 1 to 8"},
      {Tags + "1. 4 1\n2. 0 tie\n", 8, "'0' is not a column"},
      {Tags + "1. 44 tie\n", 7, "'44' is not a column"},
      {Tags + "1. 4 \x1b]0;owned\x07 tie\n", 7, "'\\x1b]0;owned\\x07' is not a column"},
      {"[\x1b[2J \"x\"]\n", 1, "unknown tag '\\x1b[2J'"},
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
    const auto entries = entriesOf(damage.text);
    const auto firstFault = std::find_if(entries.begin(), entries.end(), [](const Entry& entry) {
      return std::holds_alternative<RecordError>(entry);
    });
    ASSERT_NE(firstFault, entries.end()) << damage.text;
    const RecordError& error = std::get<RecordError>(*firstFault);
    EXPECT_EQ(error.line, damage.line) << damage.text << ": " << error.message;
    EXPECT_NE(error.message.find(damage.says), std::string::npos)
        << damage.text << ": " << error.message;
  }
}

TEST(RecordFormatTest, AFileWithoutAGameHasNoEntry) {
  for (const std::string text : {"", "\n\n", " \t\r\n"}) {
    EXPECT_TRUE(entriesOf(text).empty()) << text;
  }
}

// What a test expects of one entry: a game, or a fault at a line.
struct Expected {
  std::uint64_t faultLine = 0;  // 0: a game
  std::string says;
};

const Expected AGame{};

struct DamagedFile {
  std::string what;
  std::string text;
  std::vector<Expected> entries;
};

void expectEntries(const DamagedFile& file) {
  const auto entries = entriesOf(file.text);
  ASSERT_EQ(entries.size(), file.entries.size()) << file.what;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto* fault = std::get_if<RecordError>(&entries[i]);
    if (file.entries[i].faultLine == 0) {
      EXPECT_EQ(fault, nullptr) << file.what << ", entry " << i + 1 << ": " << fault->message;
      continue;
    }
    ASSERT_NE(fault, nullptr) << file.what << ", entry " << i + 1 << " is a game";
    EXPECT_EQ(fault->line, file.entries[i].faultLine) << file.what << ": " << fault->message;
    EXPECT_NE(fault->message.find(file.entries[i].says), std::string::npos)
        << file.what << ": " << fault->message;
  }
}

TEST(RecordFormatTest, ReadingGoesOnAfterADamagedGameWithTheGameAfterIt) {
  const std::string game = formatRecord(humanWinsInSeven());  // 9 lines, the moves on line 8
  const std::string cutInMoves = game.substr(0, game.find(" 3. 4 3"));
  const std::string cutInTags = game.substr(0, game.find("[FirstMover"));
  const std::string wrongColumn = Tags + "1. 4 9 tie\n\n";  // the column on line 7
  const std::vector<DamagedFile> files{
      {"a column out of range",
       game + wrongColumn + game,
       {AGame, {16, "'9' is not a column"}, AGame}},
      {"a game cut short in its moves, the next appended at once",
       game + cutInMoves + "\n" + game,
       {AGame, {18, "a new game begins here"}, AGame}},
      {"a game cut short in its tags, the next appended at once",
       cutInTags + game,
       {{4, "a new game begins here"}, AGame}},
      {"a bad tag: the rest of that game is skipped",
       game + "[FirstMover \"nobody\"]\n" + Tags.substr(Tags.find("[RandomState")) +
           "1. 4 tie\n\n" + game,
       {AGame, {10, "FirstMover is"}, AGame}},
      {"a line too long",
       game + Tags + std::string(MaxRecordLineLength + 5, '4') + "\n\n" + game,
       {AGame, {16, "a line longer than"}, AGame}},
      {"a NUL byte",
       game + Tags + std::string("1. 4\0 1 tie\n\n", 13) + game,
       {AGame, {16, "NUL"}, AGame}},
      {"text between games",
       game + "hello\nworld\n\n" + game,
       {AGame, {10, "expected a tag"}, AGame}},
      {"the file cut short", game + game + cutInMoves, {AGame, AGame, {26, "ends inside a game"}}},
      {"a game that never ends",
       game + Tags + "1. 4 1\n" + std::string(300, '\n') + game,
       {AGame, {MaxRecordGameLines + 10, "past 256 lines"}, AGame}},
      // Appended after a missing line break, two games share a line: neither can be read.
      {"two games on one line",
       game.substr(0, game.size() - 2) + game + game,
       {{8, "'human-wins[Program' is not a column"}, {15, "no Program tag"}, AGame}},
  };
  for (const DamagedFile& file : files) expectEntries(file);
}

TEST(RecordFormatTest, AGameIsReadWithoutReadingTheFileBeyondIt) {
  const std::string first = formatRecord(humanWinsInSeven());
  const std::string second = formatRecord(tieOfSixtyFourMoves());
  std::istringstream in(first + second);
  RecordReader reader(in);
  const auto entry = reader.next();
  ASSERT_TRUE(entry && std::holds_alternative<GameRecord>(*entry));
  // The blank line after the result is left, and all of the next game.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "\n" + second);
}

TEST(RecordFormatTest, AFileOfAnyLengthIsReadGameByGame) {
  // 17 MiB of games, the last unlike the rest: a file is read to its end, whatever its length.
  const std::string one = formatRecord(humanWinsInSeven());
  const std::size_t copies = (17u << 20) / one.size();
  std::string text;
  text.reserve(copies * one.size() + 1000);
  for (std::size_t i = 0; i < copies; ++i) text += one;
  text += formatRecord(tieOfSixtyFourMoves());
  std::istringstream in(std::move(text));
  RecordReader reader(in);
  std::size_t games = 0;
  std::optional<Entry> last;
  while (auto entry = reader.next()) {
    ASSERT_TRUE(std::holds_alternative<GameRecord>(*entry)) << "entry " << games + 1;
    ++games;
    last = std::move(entry);
  }
  EXPECT_EQ(games, copies + 1);
  ASSERT_TRUE(last);
  EXPECT_EQ(std::get<GameRecord>(*last), tieOfSixtyFourMoves());
}

}  // namespace
}  // namespace zeltivor::records
