#include "opponent/computer_move.h"

#include "board/line_scan.h"

namespace zeltivor {

namespace {

constexpr int MaxRunLength = 4;

// One pass at the candidate cell: adds the pass's terms to candidateScore in their fixed order,
// in single precision. Returns true when the cell is to be played at once (an own run of four
// or more, or a human run of five or more).
bool scorePass(const Board& board, const WeightTable& weights, int column, int row, int passIndex,
               float& candidateScore) {
  const char piece = passIndex == 0 ? ComputerPiece : HumanPiece;
  const LineScanResult scan = scanLines(board, column, row, piece);

  std::array<int, MaxRunLength + 1> liveLines{};  // indexed by run length 1 to 4
  for (int direction = 1; direction <= DirectionCount; ++direction) {
    const int runLength = scan.runLengthOf(direction);
    if (runLength - passIndex > 3) return true;
    if (scan.openCountOf(direction) + runLength >= 4) {
      candidateScore = candidateScore + 4.0f;
      ++liveLines[runLength];
    }
  }

  for (int length = 1; length <= MaxRunLength; ++length) {
    if (liveLines[length] < 1) continue;
    const int furtherLines = liveLines[length] - 1;
    const int index = passIndex * 8 + 4 * (furtherLines > 0 ? 1 : 0) + length;
    // Each intermediate is a named float so that it is rounded to single precision on its
    // own: the product, then its sum with weight[index], then the running score added last.
    const float product = weights.weight(passIndex * 8 + length) * static_cast<float>(furtherLines);
    const float term = weights.weight(index) + product;
    candidateScore = term + candidateScore;
  }
  return false;
}

}  // namespace

int chooseComputerColumn(const Board& board, const WeightTable& weights, RandomGenerator& random,
                         ChoiceReport* report) {
  if (report != nullptr) *report = ChoiceReport{};

  int bestColumn = 0;
  float bestScore = 0.0f;
  int tieCount = 1;

  for (int column = 1; column <= BoardColumns; ++column) {
    const int row = board.heights()[column - 1] + 1;
    if (row > BoardRows) continue;  // full: no score, no draw

    float candidateScore = 1.0f;
    for (int passIndex = 0; passIndex <= 1; ++passIndex) {
      if (scorePass(board, weights, column, row, passIndex, candidateScore)) {
        if (report != nullptr) report->immediatePlay = true;
        return column;
      }
    }

    // Cell-above test; a candidate in row 8 has no cell above and gets none.
    if (row + 1 <= BoardRows && completesFour(scanLines(board, column, row + 1, HumanPiece))) {
      candidateScore = 2.0f;
    }
    if (report != nullptr) report->candidateScore[column - 1] = candidateScore;

    if (candidateScore < bestScore) continue;
    if (candidateScore > bestScore) {
      tieCount = 1;
    } else {
      ++tieCount;
      const float draw = random.randomUnit();
      if (report != nullptr) ++report->draws;
      if (!(draw <= 1.0f / static_cast<float>(tieCount))) continue;
    }
    bestScore = candidateScore;
    bestColumn = column;
  }
  return bestColumn;
}

}  // namespace zeltivor
