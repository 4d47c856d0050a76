#include "board/line_scan.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "board/board_builder.h"

namespace zeltivor {
namespace {

using testing::boardWith;
using testing::Placement;

constexpr char X = HumanPiece;
constexpr char O = ComputerPiece;

struct DirectionExpectation {
  int direction;
  int runLength;
  int openCount;
};

struct LineScanCase {
  std::string name;
  std::vector<Placement> placements;  // every other cell is EmptyCell
  int column;
  int row;
  char piece;
  std::vector<DirectionExpectation> expected;  // the directions the case pins down
  std::optional<bool> fourInARow;              // completesFour, when the case states it
};

// Results for all four directions at once: runLength then openCount for d = 1, 2, 3, 4.
std::vector<DirectionExpectation> allDirections(std::array<int, 4> runs, std::array<int, 4> opens) {
  std::vector<DirectionExpectation> result;
  for (int d = 1; d <= 4; ++d) result.push_back({d, runs[d - 1], opens[d - 1]});
  return result;
}

std::vector<Placement> row1(std::string_view pieces) {  // '.' leaves a column empty
  std::vector<Placement> result;
  for (int column = 1; column <= static_cast<int>(pieces.size()); ++column) {
    if (pieces[column - 1] != '.') result.push_back({column, 1, pieces[column - 1]});
  }
  return result;
}

// The edge cases that matter for the win test and the scores, then a few more that follow
// from the scan's rules.
const std::vector<LineScanCase>& lineScanCases() {
  static const std::vector<LineScanCase> cases{
      {"LoneXInTheCorner", {{1, 1, X}}, 1, 1, X, allDirections({1, 1, 1, 1}, {3, 3, 3, 0}), false},
      {"EmptyBoardCentre", {}, 4, 4, X, allDirections({1, 1, 1, 1}, {6, 6, 6, 6}), false},
      {"FourInRowOneScannedInside", row1("XXXX"), 3, 1, X, {{Horizontal, 4, 2}}, true},
      {"OpponentRightNextToTheCellEndsTheSide",
       row1("OXXXO"),
       4,
       1,
       X,
       {{Horizontal, 3, 0}},
       false},
      {"OwnCheckerBeyondAGapCountsAsOpen", row1("XX.X"), 2, 1, X, {{Horizontal, 2, 3}}, false},
      {"OpponentTwoStepsAway", {{1, 1, X}, {3, 1, O}}, 1, 1, X, {{Horizontal, 1, 1}}, false},
      {"OpponentFourStepsAwayIsNeverRead",
       {{1, 1, X}, {5, 1, O}},
       1,
       1,
       X,
       {{Horizontal, 1, 3}},
       false},
      {"SevenInRowOne", row1("XXXXXXX"), 4, 1, X, {{Horizontal, 7, 0}}, true},
      {"ColumnOfFourScannedAtTheTop",
       {{1, 1, X}, {1, 2, X}, {1, 3, X}, {1, 4, X}},
       1,
       4,
       X,
       {{Vertical, 4, 3}},
       true},
      {"TopOfColumnEightOverSevenO",
       {{8, 1, O}, {8, 2, O}, {8, 3, O}, {8, 4, O}, {8, 5, O}, {8, 6, O}, {8, 7, O}, {8, 8, X}},
       8,
       8,
       X,
       {{Vertical, 1, 0}, {RisingDiagonal, 1, 3}, {FallingDiagonal, 1, 0}},
       false},
      {"EmptyCellNextToThreeXScannedForO", row1("XXX"), 4, 1, O, {{Horizontal, 1, 3}}, false},
      // A run of 4; the three empty cells to the right are open.
      {"EmptyCellNextToThreeXScannedForX", row1("XXX"), 4, 1, X, {{Horizontal, 4, 3}}, true},
      {"FallingDiagonalOfFour",
       {{1, 1, O},
        {1, 2, O},
        {1, 3, O},
        {1, 4, X},
        {2, 1, O},
        {2, 2, O},
        {2, 3, X},
        {3, 1, O},
        {3, 2, X},
        {4, 1, X}},
       2,
       3,
       X,
       {{FallingDiagonal, 4, 0}},
       true},

      // Further cases that follow from the scan's rules.
      // The scanned cell itself is never read: an "O" in it changes nothing for "X".
      {"ScannedCellIsNeverRead",
       {{1, 1, O}},
       1,
       1,
       X,
       allDirections({1, 1, 1, 1}, {3, 3, 3, 0}),
       false},
      // The second side is walked in full whatever the first side met: right of the cell the
      // "X" ends its side at once, left of it the run of two and one open cell still count.
      {"SidesAreIndependent", row1(".O.X"), 3, 1, O, {{Horizontal, 2, 1}}, false},
      // A run is at most three on each side: the fourth cell is not read.
      {"RunStopsAfterThreeSteps", row1("XXXXXXXX"), 1, 1, X, {{Horizontal, 4, 0}}, true},
      // For "O" the opponent is "X": run of two, then (1, 1), (4, 1) and the "O" beyond the
      // gap are open, and the "X" at (6, 1) ends the right side.
      {"ScanForComputerPiece", row1(".OO.OX"), 3, 1, O, {{Horizontal, 2, 3}}, false},
  };
  return cases;
}

void PrintTo(const LineScanCase& c, std::ostream* os) {
  *os << c.name;
}

class LineScanTableTest : public ::testing::TestWithParam<LineScanCase> {};

TEST_P(LineScanTableTest, GivesTheRunAndOpenCountsOfTheCase) {
  const LineScanCase& c = GetParam();
  const Board board = boardWith(c.placements);
  const Board before = board;
  const LineScanResult result = scanLines(board, c.column, c.row, c.piece);
  for (const DirectionExpectation& e : c.expected) {
    EXPECT_EQ(result.runLengthOf(e.direction), e.runLength) << "direction " << e.direction;
    EXPECT_EQ(result.openCountOf(e.direction), e.openCount) << "direction " << e.direction;
  }
  for (int d = 1; d <= DirectionCount; ++d) {
    EXPECT_GE(result.runLengthOf(d), 1);
    EXPECT_LE(result.runLengthOf(d), 7);
    EXPECT_GE(result.openCountOf(d), 0);
    EXPECT_LE(result.runLengthOf(d) + result.openCountOf(d), 7);
  }
  if (c.fourInARow) {
    EXPECT_EQ(completesFour(result), *c.fourInARow);
  }
  EXPECT_EQ(board, before);
}

INSTANTIATE_TEST_SUITE_P(LineScanEdgeCases, LineScanTableTest, ::testing::ValuesIn(lineScanCases()),
                         [](const ::testing::TestParamInfo<LineScanCase>& info) {
                           return info.param.name;
                         });

TEST(LineScanTest, DirectionsAreNumberedOneToFourInTheResultOrder) {
  EXPECT_EQ(Vertical, 1);
  EXPECT_EQ(RisingDiagonal, 2);
  EXPECT_EQ(Horizontal, 3);
  EXPECT_EQ(FallingDiagonal, 4);
  LineScanResult result;
  result.runLength = {1, 2, 3, 4};
  result.openCount = {5, 6, 0, 1};
  EXPECT_EQ(result.runLengthOf(Vertical), 1);
  EXPECT_EQ(result.runLengthOf(FallingDiagonal), 4);
  EXPECT_EQ(result.openCountOf(RisingDiagonal), 6);
  EXPECT_EQ(result.openCountOf(Horizontal), 0);
}

TEST(LineScanTest, ValueInitialisedCellsCountAsOpen) {
  // Any content other than the two pieces is "any other cell": the empty text as well.
  const Board board{};
  const LineScanResult result = scanLines(board, 4, 4, HumanPiece);
  for (int d = 1; d <= DirectionCount; ++d) {
    EXPECT_EQ(result.runLengthOf(d), 1);
    EXPECT_EQ(result.openCountOf(d), 6);
  }
}

TEST(LineScanTest, CompletesFourWhenAnyDirectionHasARunOfFourOrMore) {
  LineScanResult result;
  result.runLength = {3, 3, 3, 3};
  EXPECT_FALSE(completesFour(result));
  for (int d = 0; d < DirectionCount; ++d) {
    LineScanResult four = result;
    four.runLength[d] = 4;
    EXPECT_TRUE(completesFour(four)) << d + 1;
    four.runLength[d] = 7;
    EXPECT_TRUE(completesFour(four)) << d + 1;
  }
  result.openCount = {6, 6, 6, 6};  // open cells never make a four
  EXPECT_FALSE(completesFour(result));
}

#if GTEST_HAS_DEATH_TEST && !defined(NDEBUG)
TEST(LineScanDeathTest, ScanningOffTheBoardIsMisuse) {
  Board board;
  board.resetBoard();
  EXPECT_DEATH(scanLines(board, 0, 1, HumanPiece), "outside the board");
  EXPECT_DEATH(scanLines(board, 9, 1, HumanPiece), "outside the board");
  EXPECT_DEATH(scanLines(board, 1, 0, HumanPiece), "outside the board");
  EXPECT_DEATH(scanLines(board, 1, 9, HumanPiece), "outside the board");
}
#endif

}  // namespace
}  // namespace zeltivor
