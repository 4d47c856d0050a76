/*
 * Packs a game position into a record of fixed size and rebuilds it, refusing records that no play
 * could have led to. The fields have no names or marks in the record: encodePosition and
 * decodePosition must handle them in the same order and widths, and a change of layout calls for a
 * new Version. Decoding checks the header fields first, then whether the board can stand at that
 * wait, then the clock and the tone. It yields either a complete position or a sentence saying why
 * not, while encoding checks nothing.
 */
#include "game/game_position.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "board/line_scan.h"
#include "services/little_endian.h"

namespace zeltivor {

namespace {

// Little-endian throughout, so that a position moves between machines. Version 1.
constexpr std::uint8_t Version = 1;
// Pages count from 0, so 3 is the last one accepted. GameFlow::redraw uses the page as an index
// into its texts, so this must not exceed their number.
constexpr int TitlePageCount = 4;
// The flags share one byte and must be separate bits; with both set the byte is 3, and a record
// with any other bit is refused.
constexpr std::uint8_t WaitBegunFlag = 1;
constexpr std::uint8_t MarkedCheckersFlag = 2;
// A cell in two bits: as a program reset leaves it, empty, the human's, the computer's.
constexpr std::array<char, 4> CellCodes{'\0', EmptyCell, HumanPiece, ComputerPiece};
// Four cells of two bits fill a byte.
constexpr std::size_t BoardByteCount = BoardColumns * BoardRows / 4;
// The board goes in whole words of 32 cells.
static_assert(BoardByteCount % 8 == 0);
// The timeline starts at 0 and never comes near this in any run: a day is 2^37 cycles.
constexpr Cycles LatestTime = Cycles{1} << 60;
// An exclusive bound, 2097152, which fits easily into the four bytes the duration gets.
constexpr std::int64_t LongestToneIn32nds = 65536 * 32;
// Applies to tones that sound; a frequency of 0 is allowed when the duration is 0 too.
constexpr int LowestTone = 37;

using Writer = LittleEndianWriter;
using Reader = LittleEndianReader;

// The code is the position in CellCodes, so reordering that table changes the meaning of written
// records. A character outside the table would give 4 and spill into the next cell's bits, so a
// board may hold just these four.
std::uint64_t cellCode(char cell) {
  return static_cast<std::uint64_t>(std::find(CellCodes.begin(), CellCodes.end(), cell) -
                                    CellCodes.begin());
}

// Goes column by column from the bottom row up, filling each word from its lowest bits: the third
// cell is shifted by 4. Nothing is left over after the loops, since the board fills whole words.
void putBoard(Writer& writer, const Board& board) {
  std::uint64_t bits = 0;
  int used = 0;
  for (int column = 1; column <= BoardColumns; ++column) {
    for (int row = 1; row <= BoardRows; ++row) {
      bits |= cellCode(board.cellAt(column, row)) << (2 * used);
      if (++used == 32) {
        writer.put(bits, 8);
        bits = 0;
        used = 0;
      }
    }
  }
}

using Cells = std::array<std::array<char, BoardRows>, BoardColumns>;

// Mirrors putBoard: the lowest two bits are the next cell, and a new word is taken when 32 cells
// are used up. Each two-bit value has an entry in CellCodes, so this step cannot fail; whether the
// cells make sense is judged later.
Cells takeCells(Reader& reader) {
  Cells cells{};
  std::uint64_t bits = 0;
  int left = 0;
  for (auto& column : cells) {
    for (char& cell : column) {
      if (left == 0) {
        bits = reader.take(8);
        left = 32;
      }
      cell = CellCodes[bits & 3];
      bits >>= 2;
      --left;
    }
  }
  return cells;
}

bool every(const Cells& cells, char wanted) {
  return std::all_of(cells.begin(), cells.end(), [wanted](const auto& column) {
    return std::all_of(column.begin(), column.end(),
                       [wanted](char cell) { return cell == wanted; });
  });
}

// The board the cells make, if checkers stand on one another with none floating, and no cell
// is as a reset leaves it.
std::optional<Board> stackedBoard(const Cells& cells) {
  Board board;
  board.resetBoard();
  for (int column = 1; column <= BoardColumns; ++column) {
    // Set at the first empty cell of a column; a checker after it would float. Checker, empty,
    // checker is refused at the third cell.
    bool above = false;
    for (const char cell : cells[column - 1]) {
      if (cell == '\0' || (above && cell != EmptyCell)) return std::nullopt;
      if (cell == EmptyCell) {
        above = true;
      } else {
        // Cells come from the bottom up, so dropping them one by one puts each in the row it was
        // read from.
        board.placeChecker(column, cell);
      }
    }
  }
  return board;
}

// Tries each checker of the piece, because the record does not say which move came last.
bool hasFour(const Board& board, char piece) {
  for (int column = 1; column <= BoardColumns; ++column) {
    for (int row = 1; row <= board.columnHeight(column); ++row) {
      if (board.cellAt(column, row) == piece &&
          completesFour(scanLines(board, column, row, piece))) {
        return true;
      }
    }
  }
  return false;
}

int countOf(const Board& board, char piece) {
  int count = 0;
  for (int column = 1; column <= BoardColumns; ++column) {
    for (int row = 1; row <= board.columnHeight(column); ++row) {
      count += board.cellAt(column, row) == piece ? 1 : 0;
    }
  }
  return count;
}

// Whether the game could stand at this board at the wait: the turns alternate, and a four or
// a full board ends the game at once.
bool boardFitsWait(const Board& board, KeyWait wait, GameOutcome outcome) {
  const int human = countOf(board, HumanPiece);
  const int computer = countOf(board, ComputerPiece);
  const bool humanFour = hasFour(board, HumanPiece);
  const bool computerFour = hasFour(board, ComputerPiece);
  // At this wait the human is to move: the counts are equal if the human began, and the computer
  // is one ahead if it began. So 5 and 5 or 5 and 6 pass, while 6 and 5 do not.
  if (wait == KeyWait::Column) {
    return (computer == human || computer == human + 1) && !humanFour && !computerFour &&
           !board.boardFull();
  }
  // From here on the game is over and either side may have moved last, so a lead of one is allowed
  // both ways.
  if (human > computer + 1 || computer > human + 1) return false;
  // The stored outcome must agree with the board; fours of both colours fit none, as the first
  // would have ended the game.
  switch (outcome) {
    case GameOutcome::HumanWins:
      return humanFour && !computerFour;
    case GameOutcome::ComputerWins:
      return computerFour && !humanFour;
    case GameOutcome::Tie:
      return board.boardFull() && !humanFour && !computerFour;
  }
  return false;
}

std::variant<GamePosition, std::string> refused(std::string_view why) {
  return std::string("not a position of this game: ") + std::string(why);
}

}  // namespace

// Expects a position as GameFlow notes it; values too large for their fields are not reported.
// Besides the board the widths add up to 32 bytes: seven single ones, then 3, 8, 8, 2 and 4.
PositionBytes encodePosition(const GamePosition& position) {
  PositionBytes out{};
  Writer writer(out);
  writer.put(Version, 1);
  writer.put(static_cast<std::uint64_t>(position.wait), 1);
  writer.put(static_cast<std::uint64_t>(position.titlePage), 1);
  writer.put((position.waitBegun ? WaitBegunFlag : 0) |
                 (position.options.markedCheckers ? MarkedCheckersFlag : 0),
             1);
  writer.put(position.options.opponent == Opponent::Strong ? 1 : 0, 1);
  writer.put(static_cast<std::uint64_t>(position.outcome), 1);
  writer.put(static_cast<std::uint64_t>(position.palette), 1);
  putBoard(writer, position.board);
  // Three bytes keep the lower 24 bits of the state.
  writer.put(position.randomState, 3);
  writer.put(static_cast<std::uint64_t>(position.now), 8);
  writer.put(static_cast<std::uint64_t>(position.lastTone.start), 8);
  writer.put(static_cast<std::uint64_t>(position.lastTone.frequencyHz), 2);
  // Stored in 32nds of a tick by whole division, so a duration that is no multiple of that unit
  // comes back rounded down.
  writer.put(static_cast<std::uint64_t>(position.lastTone.duration / CyclesPer32ndTick), 4);
  return out;
}

std::variant<GamePosition, std::string> decodePosition(std::span<const std::uint8_t> bytes) {
  // Settled before the first take, so that the reads below stay within the bytes.
  if (bytes.size() != PositionByteCount) return refused("its size is wrong");
  Reader reader(bytes);
  if (reader.take(1) != Version) return refused("it was written by another version");
  const std::uint64_t wait = reader.take(1);
  const std::uint64_t titlePage = reader.take(1);
  const std::uint64_t flags = reader.take(1);
  const std::uint64_t opponent = reader.take(1);
  const std::uint64_t outcome = reader.take(1);
  const std::uint64_t palette = reader.take(1);
  // Checked ahead of the cast, because the tests that follow and the later switches rely on a real
  // enumerator.
  if (wait > static_cast<std::uint64_t>(KeyWait::PlayAgain)) return refused("no such wait");
  GamePosition position;
  position.wait = static_cast<KeyWait>(wait);
  const bool atTitle = position.wait == KeyWait::TitlePage;
  const bool atPlayAgain = position.wait == KeyWait::PlayAgain;
  // The page must be 0 at other waits, so that one position has one form; the outcome is held to
  // the same rule below.
  if (titlePage >= TitlePageCount || (!atTitle && titlePage != 0)) return refused("no such page");
  if ((flags & ~std::uint64_t{WaitBegunFlag | MarkedCheckersFlag}) != 0 || opponent > 1 ||
      palette > 1) {
    return refused("its options are out of range");
  }
  if (outcome > static_cast<std::uint64_t>(GameOutcome::Tie) || (!atPlayAgain && outcome != 0)) {
    return refused("no such outcome");
  }
  position.titlePage = static_cast<int>(titlePage);
  position.waitBegun = (flags & WaitBegunFlag) != 0;
  position.options = {opponent == 1 ? Opponent::Strong : Opponent::Classic,
                      (flags & MarkedCheckersFlag) != 0};
  position.outcome = static_cast<GameOutcome>(outcome);
  position.palette = static_cast<int>(palette);

  const Cells cells = takeCells(reader);
  // The cells are read for each wait, even where the board is known, since the fields after them
  // are found by their place. At a title page they are just checked and position.board is left as
  // constructed.
  if (atTitle) {
    // The title pages come after a program reset and before the board is set up.
    if (!every(cells, '\0')) return refused("its board cannot stand at a title page");
  } else if (position.wait == KeyWait::FirstMover) {
    if (!every(cells, EmptyCell)) return refused("its board is not empty before the first move");
    position.board.resetBoard();
  } else {
    const std::optional<Board> board = stackedBoard(cells);
    // Stacking is tested first, as counting and scanning need a real board. An empty optional
    // stops the test before it is dereferenced.
    if (!board || !boardFitsWait(*board, position.wait, position.outcome)) {
      return refused("its board cannot stand at that wait");
    }
    position.board = *board;
  }

  position.randomState = static_cast<std::uint32_t>(reader.take(3));
  const auto now = static_cast<Cycles>(reader.take(8));
  const auto toneStart = static_cast<Cycles>(reader.take(8));
  const auto frequency = static_cast<int>(reader.take(2));
  const auto durationIn32nds = static_cast<std::int64_t>(reader.take(4));
  if (now < 0 || now > LatestTime) return refused("its time is out of range");
  // The tone cannot begin after the present moment, and frequency and duration are both zero or
  // both not: 440 with a duration of 0 is refused, as is 36 with any duration.
  if (toneStart < 0 || toneStart > now || durationIn32nds >= LongestToneIn32nds ||
      (frequency == 0) != (durationIn32nds == 0) || (frequency != 0 && frequency < LowestTone)) {
    return refused("its last tone is out of range");
  }
  position.now = now;
  // Turns the 32nds of a tick back into cycles, undoing the division in encodePosition.
  position.lastTone = {toneStart, frequency, durationIn32nds * CyclesPer32ndTick};
  return position;
}

}  // namespace zeltivor
