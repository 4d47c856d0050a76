#include "opponent/computer_move.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "board/line_scan.h"
#include "services/data_reader.h"

namespace zeltivor {
namespace {

using testing::boardFromColumns;
using testing::boardWith;
using testing::patternBoard;
using testing::Placement;

constexpr char X = HumanPiece;
constexpr char O = ComputerPiece;

// "1E18" stands for its single-precision value.
constexpr float E18 = 1e18f;

using Scores = std::array<std::optional<float>, BoardColumns>;
constexpr std::nullopt_t None = std::nullopt;

WeightTable loadedWeights() {
  DataReader reader(builtInWeightLines());
  WeightTable table;
  loadWeightTable(table, reader);
  return table;
}

// A generator in the start state advanced by `draws` values.
RandomGenerator advancedBy(int draws) {
  RandomGenerator generator;
  for (int i = 0; i < draws; ++i) generator.randomUnit();
  return generator;
}

// The first generator state, on the sequence from the start state, whose next draw is exactly
// `value`. Found by brute force over the generator's full period of 2^24 states; the generator
// itself is the real one, only advanced.
RandomGenerator generatorWhoseNextDrawIs(float value) {
  RandomGenerator generator;
  for (std::uint32_t step = 0; step < (1u << 24); ++step) {
    RandomGenerator probe = generator;
    if (probe.randomUnit() == value) return generator;
    generator.randomUnit();
  }
  ADD_FAILURE() << "no state gives " << value;
  return generator;
}

void expectScores(const ChoiceReport& report, const Scores& expected) {
  for (int column = 1; column <= BoardColumns; ++column) {
    const auto& actual = report.candidateScore[column - 1];
    const auto& wanted = expected[column - 1];
    ASSERT_EQ(actual.has_value(), wanted.has_value()) << "column " << column;
    if (wanted) {
      EXPECT_EQ(*actual, *wanted) << "column " << column;  // exact equality
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Known positions with their scores, with the generator in its start state.

// Boards that more than one test below plays on.
const std::vector<Placement> HumanCentreOpening{{4, 1, X}};
// The human's three on row 1, two of the computer's on top: columns 1 and 5 each block a four.
const std::vector<Placement> HumanThreeOpenAtBothEnds{
    {2, 1, X}, {3, 1, X}, {4, 1, X}, {2, 2, O}, {3, 2, O}};
// The same with the pieces swapped: column 1 is the first that makes the computer's four.
const std::vector<Placement> OwnThreeOnRowOne{
    {2, 1, O}, {3, 1, O}, {4, 1, O}, {2, 2, X}, {3, 2, X}};

struct KnownPosition {
  std::string name;
  std::vector<Placement> placements;
  Scores scores;  // None: a full column, or one not evaluated in full
  int column;
  int draws;
  bool immediatePlay;
};

const std::vector<KnownPosition>& knownPositions() {
  static const std::vector<KnownPosition> positions{
      {"EmptyBoardOpensInColumnFour", {}, {31, 31, 31, 41, 41, 31, 31, 31}, 4, 3, false},
      {"HumanCentreOpeningIsAnsweredBesideIt",
       HumanCentreOpening,
       {26, 26, 100, 115, 115, 31, 31, 31},
       5,
       2,
       false},
      {"BlockingAnOpenThreeOutranksMakingOne",
       {{1, 1, O}, {2, 1, O}, {6, 1, X}, {7, 1, X}},
       {130, 929, 530, 41, 940, 564, 105, 925},
       5,
       0,
       false},
      {"TwoBlocksOfAHumanFourTieExactly",
       HumanThreeOpenAtBothEnds,
       {E18, 130, 939, 1063, E18, 31, 31, 31},
       5,
       1,
       false},
      {"OwnFourIsPlayedAtOnce",
       OwnThreeOnRowOne,
       {None, None, None, None, None, None, None, None},
       1,
       0,
       true},
      {"BlockingAHumanFiveComesBeforeALaterOwnFour",
       {{1, 1, X}, {2, 1, X}, {4, 1, X}, {5, 1, X}, {7, 1, O}, {7, 2, O}, {7, 3, O}},
       {105, 554, None, None, None, None, None, None},
       3,
       0,
       true},
      {"OwnFourInALaterColumnBeatsBlockingAHumanFour",
       {{1, 1, X}, {2, 1, X}, {3, 1, X}, {7, 1, O}, {7, 2, O}, {7, 3, O}},
       {105, 554, 564, E18, 36, 130, None, None},
       7,
       0,
       true},
      {"ColumnWhoseCellAboveGivesTheHumanFourScoresTwo",
       {{1, 1, O}, {2, 1, O}, {3, 1, X}, {1, 2, X}, {2, 2, X}, {3, 2, X}},
       {105, 633, 1014, 2, 41, 31, 31, 31},
       3,
       0,
       false},
  };
  return positions;
}

void PrintTo(const KnownPosition& position, std::ostream* os) {
  *os << position.name;
}

class KnownPositionTest : public ::testing::TestWithParam<KnownPosition> {};

TEST_P(KnownPositionTest, ScoresChosenColumnAndDrawsAreTheKnownOnes) {
  const KnownPosition& p = GetParam();
  const Board board = boardWith(p.placements);
  const Board before = board;
  const WeightTable weights = loadedWeights();
  RandomGenerator random;
  ChoiceReport report;

  EXPECT_EQ(chooseComputerColumn(board, weights, random, &report), p.column);
  EXPECT_EQ(report.draws, p.draws);
  EXPECT_EQ(report.immediatePlay, p.immediatePlay);
  EXPECT_EQ(random.state(), advancedBy(p.draws).state());  // one randomUnit per draw, no more
  EXPECT_EQ(board, before);
  expectScores(report, p.scores);
  if (p.immediatePlay) {
    // Neither the played column nor any later one is evaluated in full.
    for (int column = p.column; column <= BoardColumns; ++column) {
      EXPECT_FALSE(report.candidateScore[column - 1].has_value()) << "column " << column;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ChooseComputerColumn, KnownPositionTest,
                         ::testing::ValuesIn(knownPositions()),
                         [](const ::testing::TestParamInfo<KnownPosition>& info) {
                           return info.param.name;
                         });

TEST(ChooseComputerColumnTest, WithoutAReportChoosesTheSameColumnWithTheSameDraws) {
  const WeightTable weights = loadedWeights();
  for (const KnownPosition& p : knownPositions()) {
    RandomGenerator random;
    EXPECT_EQ(chooseComputerColumn(boardWith(p.placements), weights, random), p.column) << p.name;
    EXPECT_EQ(random.state(), advancedBy(p.draws).state()) << p.name;
  }
}

TEST(ChooseComputerColumnTest, FreshRunDrawsTwiceBelowAThirdThenAboveAHalf) {
  // The empty board's opening in column 4 rests on these three draws.
  RandomGenerator random;
  const float u1 = random.randomUnit();
  const float u2 = random.randomUnit();
  const float u3 = random.randomUnit();
  EXPECT_EQ(u1, 2814644.0f / 16777216.0f);
  EXPECT_LT(u1, 1.0f / 3.0f);
  EXPECT_LT(u2, 1.0f / 3.0f);
  EXPECT_GT(u3, 0.5f);
}

// ---------------------------------------------------------------------------------------------
// Edge cases of the choice.

TEST(ChooseComputerColumnTest, FullBoardReturnsZeroWithoutADraw) {
  ColumnHeights heights;
  heights.fill(BoardRows);
  const Board board = patternBoard(heights);
  ASSERT_TRUE(board.boardFull());
  const Board before = board;
  RandomGenerator random;
  ChoiceReport report;
  EXPECT_EQ(chooseComputerColumn(board, loadedWeights(), random, &report), 0);
  EXPECT_EQ(report.draws, 0);
  EXPECT_FALSE(report.immediatePlay);
  expectScores(report, {None, None, None, None, None, None, None, None});
  EXPECT_EQ(random.state(), RandomGenerator::StartState);
  EXPECT_EQ(board, before);
}

TEST(ChooseComputerColumnTest, PatternBoardHasNoFourInARow) {
  // Guards the boards below: the full pattern holds no line of four for either piece.
  ColumnHeights heights;
  heights.fill(BoardRows);
  const Board board = patternBoard(heights);
  for (int column = 1; column <= BoardColumns; ++column) {
    for (int row = 1; row <= BoardRows; ++row) {
      const char piece = board.cellAt(column, row);
      EXPECT_FALSE(completesFour(scanLines(board, column, row, piece))) << column << "," << row;
    }
  }
}

TEST(ChooseComputerColumnTest, SingleOpenColumnIsReturnedWithoutADrawWhateverItsHeight) {
  const WeightTable weights = loadedWeights();
  for (int open = 1; open <= BoardColumns; ++open) {
    for (int height = 0; height < BoardRows; ++height) {
      ColumnHeights heights;
      heights.fill(BoardRows);
      heights[open - 1] = height;
      const Board board = patternBoard(heights);
      const Board before = board;
      RandomGenerator random;
      ChoiceReport report;
      EXPECT_EQ(chooseComputerColumn(board, weights, random, &report), open)
          << "column " << open << " height " << height;
      EXPECT_EQ(report.draws, 0);
      EXPECT_EQ(random.state(), RandomGenerator::StartState);
      EXPECT_EQ(board, before);
      for (int column = 1; column <= BoardColumns; ++column) {
        if (column == open) {
          EXPECT_NE(report.candidateScore[column - 1].has_value(), report.immediatePlay);
        } else {
          EXPECT_FALSE(report.candidateScore[column - 1].has_value());
        }
      }
    }
  }
}

TEST(ChooseComputerColumnTest, CandidateInRowEightHasNoCellAboveTest) {
  // Column 1 is filled to row 7, so its candidate is (1, 8). The human holds (2, 8), (3, 7)
  // and (4, 6): a scan from the cell "above", (1, 9), along the falling diagonal would find a
  // run of four and score the column 2. There is no such cell and no test: column 1 keeps its
  // two-pass score 1 + 0 (no own live line) + 4 + 75 (the horizontal X X . . on row 8) = 80.
  const Board board =
      boardFromColumns({"OXOXOXO", "XOXOXOOX", "OXOXOXX", "XOXOOX", "", "", "", ""});
  ASSERT_EQ(board.columnHeight(1), 7);
  ASSERT_EQ(board.cellAt(2, 8), X);
  ASSERT_EQ(board.cellAt(3, 7), X);
  ASSERT_EQ(board.cellAt(4, 6), X);
  const Board before = board;
  RandomGenerator random;
  ChoiceReport report;
  chooseComputerColumn(board, loadedWeights(), random, &report);
  ASSERT_TRUE(report.candidateScore[0].has_value());
  EXPECT_EQ(*report.candidateScore[0], 80.0f);
  EXPECT_EQ(board, before);
}

TEST(ChooseComputerColumnTest, CellAboveScoresExactlyTwoAndStillBeatsAScoreOfOne) {
  // Only columns 1 and 5 have room. Column 1's candidate (1, 8) has no live line in either
  // pass: score 1. Column 5's candidate (5, 1) would block a human four on row 1 (the 1E18
  // level), but its cell above, (5, 2), would complete the human's four on row 2: score 2.
  const Board board = boardFromColumns(
      {"XOXOXOX", "OXOXOXOX", "XOOXOXXO", "OXOXOXOX", "", "XXOOXXOO", "XXOOXXOO", "XXOOXXOO"});
  ASSERT_EQ(scanLines(board, 5, 1, X).runLengthOf(Horizontal), 4);  // exactly four: no play
  ASSERT_GE(scanLines(board, 5, 2, X).runLengthOf(Horizontal), 4);  // (4, 2) to (8, 2): five
  const Board before = board;
  RandomGenerator random;
  ChoiceReport report;
  EXPECT_EQ(chooseComputerColumn(board, loadedWeights(), random, &report), 5);
  expectScores(report, {1, None, None, None, 2, None, None, None});
  EXPECT_EQ(report.draws, 0);
  EXPECT_FALSE(report.immediatePlay);
  EXPECT_EQ(board, before);
}

TEST(ChooseComputerColumnTest, TwoHumanFoursThroughOneCellScoreTwiceTheSingleFour) {
  // Candidate (4, 1) would complete the human's four on row 1 and on the rising diagonal
  // (5, 2), (6, 3), (7, 4): two live human runs of four give weight 16 + weight 12 x 1 = 2E18
  // (single precision), and everything else is lost in the sum. It beats every other column.
  const Board board = boardWith({{1, 1, X},
                                 {2, 1, X},
                                 {3, 1, X},
                                 {5, 1, O},
                                 {5, 2, X},
                                 {6, 1, X},
                                 {6, 2, O},
                                 {6, 3, X},
                                 {7, 1, O},
                                 {7, 2, X},
                                 {7, 3, O},
                                 {7, 4, X}});
  RandomGenerator random;
  ChoiceReport report;
  EXPECT_EQ(chooseComputerColumn(board, loadedWeights(), random, &report), 4);
  EXPECT_FALSE(report.immediatePlay);
  ASSERT_TRUE(report.candidateScore[3].has_value());
  EXPECT_EQ(*report.candidateScore[3], E18 + E18);
  EXPECT_GT(*report.candidateScore[3], E18);
  for (int column = 1; column <= BoardColumns; ++column) {
    if (column == 4) continue;
    ASSERT_TRUE(report.candidateScore[column - 1].has_value()) << "column " << column;
    EXPECT_LT(*report.candidateScore[column - 1], E18) << "column " << column;
  }
}

TEST(ChooseComputerColumnTest, ADrawExactlyEqualToOneOverTieCountTakesTheColumn) {
  // Columns 1 and 5 tie at 1E18; the one draw is at column 5 with tieCount 2.
  const Board board = boardWith(HumanThreeOpenAtBothEnds);
  const WeightTable weights = loadedWeights();

  RandomGenerator atHalf = generatorWhoseNextDrawIs(0.5f);
  {
    RandomGenerator probe = atHalf;
    ASSERT_EQ(probe.randomUnit(), 0.5f);
  }
  ChoiceReport report;
  EXPECT_EQ(chooseComputerColumn(board, weights, atHalf, &report), 5);
  EXPECT_EQ(report.draws, 1);

  // One step of the generator above 1/2 keeps column 1.
  RandomGenerator aboveHalf = generatorWhoseNextDrawIs(0.5f + 1.0f / 16777216.0f);
  EXPECT_EQ(chooseComputerColumn(board, weights, aboveHalf, &report), 1);
  EXPECT_EQ(report.draws, 1);
}

TEST(ChooseComputerColumnTest, TieBreakFollowsTheDrawsForManyGeneratorStates) {
  // For 2000 successive generator states, a column that ties the best score so far takes its
  // place exactly when the draw is at most 1 / tieCount:
  // - empty board: draws at columns 2, 3 and 5; column 4 beats the earlier tie and sets
  //   tieCount back to 1, so the third draw is taken with tieCount 2;
  // - human centre opening: draws at columns 2 and 5, the second again with tieCount 2;
  // - human three open at both ends: one draw at column 5 with tieCount 2.
  const WeightTable weights = loadedWeights();
  const Board empty = boardWith({});
  const Board centreOpening = boardWith(HumanCentreOpening);
  const Board threeOpenAtBothEnds = boardWith(HumanThreeOpenAtBothEnds);
  RandomGenerator generator;
  std::array<int, 2> outcomes{};  // how often the draw kept / replaced, over all three boards
  int sensitive = 0;
  for (int start = 0; start < 2000; ++start, generator.randomUnit()) {
    RandomGenerator values = generator;
    const float u1 = values.randomUnit();
    const float u2 = values.randomUnit();
    const float u3 = values.randomUnit();

    RandomGenerator random = generator;
    EXPECT_EQ(chooseComputerColumn(empty, weights, random), u3 <= 0.5f ? 5 : 4) << start;
    random = generator;
    EXPECT_EQ(chooseComputerColumn(centreOpening, weights, random), u2 <= 0.5f ? 5 : 4) << start;
    random = generator;
    EXPECT_EQ(chooseComputerColumn(threeOpenAtBothEnds, weights, random), u1 <= 0.5f ? 5 : 1)
        << start;
    ++outcomes[u3 <= 0.5f];
    ++outcomes[u2 <= 0.5f];
    ++outcomes[u1 <= 0.5f];
    // A draw that a missing reset of tieCount (threshold 1/3 or 1/4 instead of 1/2) would
    // judge differently.
    if ((u2 > 1.0f / 3.0f && u2 <= 0.5f) || (u3 > 0.25f && u3 <= 0.5f)) ++sensitive;
  }
  EXPECT_GT(outcomes[0], 1000);
  EXPECT_GT(outcomes[1], 1000);
  EXPECT_GT(sensitive, 100);
}

TEST(ChooseComputerColumnTest, TiesAtAScoreALaterColumnBeatsStillConsumeDraws) {
  // Empty board: columns 1 to 3 tie at 31 (two draws), column 4 beats them with 41, column 5
  // ties with it (a third draw). Whatever the generator says, three values are used.
  const Board board = boardWith({});
  const WeightTable weights = loadedWeights();
  RandomGenerator random = advancedBy(1000);
  const std::uint32_t start = random.state();
  ChoiceReport report;
  const int column = chooseComputerColumn(board, weights, random, &report);
  EXPECT_TRUE(column == 4 || column == 5);
  EXPECT_EQ(report.draws, 3);
  RandomGenerator expected = advancedBy(1003);
  EXPECT_EQ(random.state(), expected.state());
  EXPECT_NE(random.state(), start);
}

TEST(ChooseComputerColumnTest, ReportIsResetOnEveryCall) {
  ChoiceReport report;
  report.candidateScore.fill(123.0f);
  report.draws = 9;
  report.immediatePlay = true;
  RandomGenerator random;
  const Board board = boardWith(OwnThreeOnRowOne);
  EXPECT_EQ(chooseComputerColumn(board, loadedWeights(), random, &report), 1);
  expectScores(report, {None, None, None, None, None, None, None, None});
  EXPECT_EQ(report.draws, 0);
  EXPECT_TRUE(report.immediatePlay);

  report.immediatePlay = true;
  report.draws = 9;
  EXPECT_EQ(chooseComputerColumn(boardWith({}), loadedWeights(), random, &report), 4);
  EXPECT_FALSE(report.immediatePlay);
  EXPECT_EQ(report.draws, 3);
}

TEST(ChooseComputerColumnTest, ResultIsAColumnWithRoomThroughoutAWholeGame) {
  // Play a whole game of the computer against itself (alternating pieces) on one generator,
  // checking every choice lands in a column with room and leaves the board untouched; the
  // random sequence carries over from choice to choice.
  Board board;
  board.resetBoard();
  const WeightTable weights = loadedWeights();
  RandomGenerator random;
  char piece = O;
  for (int move = 0; move < BoardColumns * BoardRows; ++move) {
    const Board before = board;
    const int column = chooseComputerColumn(board, weights, random);
    ASSERT_EQ(board, before);
    ASSERT_GE(column, 1);
    ASSERT_LE(column, BoardColumns);
    ASSERT_TRUE(board.columnHasRoom(column));
    board.placeChecker(column, piece);
    piece = piece == O ? X : O;
  }
  EXPECT_TRUE(board.boardFull());
  EXPECT_EQ(chooseComputerColumn(board, weights, random), 0);
}

}  // namespace
}  // namespace zeltivor
