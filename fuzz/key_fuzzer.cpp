// Feeds arbitrary bytes through the whole headless game as typed-ahead keys, and checks what
// the game shows from the outside at every key wait and text change: the board obeys gravity,
// the players take turns, nobody has four while play goes on, every game has exactly one
// result and it agrees with the board, and all text stays inside the 40 x 25 grid.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "game/run_watcher.h"
#include "game/zeltivor_run.h"
#include "invariant.h"
#include "platform/headless/headless_platform.h"
#include "services/screen.h"

namespace zeltivor {
namespace {

using fuzzing::require;

// Every byte is a key: printable ASCII as itself, every other byte one of the keys without a
// character or the control keys, so that no input is rejected before the game sees it.
std::vector<Key> keysFromBytes(const std::uint8_t* data, std::size_t size) {
  static const std::array<Key, 20> OtherKeys{
      KeyText::Enter,
      KeyText::Escape,
      KeyText::Backspace,
      KeyText::Tab,
      extendedKey(ScanCode::Home),
      extendedKey(ScanCode::Up),
      extendedKey(ScanCode::PageUp),
      extendedKey(ScanCode::Left),
      extendedKey(ScanCode::Right),
      extendedKey(ScanCode::End),
      extendedKey(ScanCode::Down),
      extendedKey(ScanCode::PageDown),
      extendedKey(ScanCode::Insert),
      extendedKey(ScanCode::Delete),
      extendedKey(ScanCode::F1),
      extendedKey(ScanCode::F1 + 1),
      extendedKey(ScanCode::F1 + 4),
      extendedKey(ScanCode::F1 + 8),
      extendedKey(ScanCode::F10),
      ordinaryKey('{'),
  };
  std::vector<Key> keys;
  keys.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t byte = data[i];
    keys.push_back(byte >= ' ' && byte <= '~' ? ordinaryKey(static_cast<char>(byte))
                                              : OtherKeys[byte % OtherKeys.size()]);
  }
  return keys;
}

// An independent check for a line of four: every cell, every direction.
bool hasFour(const Board& board, char piece) {
  constexpr std::array<std::array<int, 2>, 4> Steps{{{0, 1}, {1, 0}, {1, 1}, {1, -1}}};
  for (int column = 1; column <= BoardColumns; ++column) {
    for (int row = 1; row <= BoardRows; ++row) {
      for (const auto& [dc, dr] : Steps) {
        int length = 0;
        while (length < 4) {
          const int c = column + dc * length, r = row + dr * length;
          if (c < 1 || c > BoardColumns || r < 1 || r > BoardRows) break;
          if (board.cellAt(c, r) != piece) break;
          ++length;
        }
        if (length == 4) return true;
      }
    }
  }
  return false;
}

int countPieces(const Board& board, char piece) {
  int count = 0;
  for (int column = 1; column <= BoardColumns; ++column) {
    for (int row = 1; row <= BoardRows; ++row) count += board.cellAt(column, row) == piece;
  }
  return count;
}

// The cells below each column's height hold checkers, the ones above are empty: untouched
// (as a reset leaves them) before the board is set up, EmptyCell after.
void checkHeightsMatchCells(const Board& board, bool setUp) {
  for (int column = 1; column <= BoardColumns; ++column) {
    const int height = board.columnHeight(column);
    require(height >= 0 && height <= BoardRows, "a column height outside 0 to 8");
    require(setUp || height == 0, "checkers before the board is set up");
    for (int row = 1; row <= BoardRows; ++row) {
      const char cell = board.cellAt(column, row);
      if (row <= height) {
        require(cell == HumanPiece || cell == ComputerPiece, "a gap below a column's height");
      } else {
        require(cell == (setUp ? EmptyCell : '\0'), "a checker above a column's height");
      }
    }
  }
}

enum class Shown { Nothing, HumanWins, ComputerWins, Tie };

Shown resultOnStatusLine(const Screen& screen) {
  const std::string text = screen.rowText(StatusLineRow);
  if (text.find("Y O U  W I N") != std::string::npos) return Shown::HumanWins;
  if (text.find("C O M P U T E R   W I N S") != std::string::npos) return Shown::ComputerWins;
  if (text.find("T I E  G A M E") != std::string::npos) return Shown::Tie;
  return Shown::Nothing;
}

// Checks the game at each event that shows it to the player.
class CheckingObserver final : public RunWatcher {
 public:
  void attach(const GameView& game) override { game_ = &game; }

  void keyTaken(const Key& key) override {
    if (game_->state() == GameState::FirstMoverQuestion) humanFirst_ = key != "N" && key != "n";
  }

  void keyWaitBegins(const Screen& screen) override {
    checkTextGrid(screen);
    checkBoard();
  }

  void textRowChanged(int row, const Screen& screen) override {
    require(row >= 1 && row <= TextRows, "a text row outside the grid");
    require(screen.rowText(row).size() <= TextColumns, "a text row longer than the grid");
    if (row == StatusLineRow) {
      const Shown shown = resultOnStatusLine(screen);
      if (shown != Shown::Nothing) {
        require(result_ == Shown::Nothing, "a second result in one game");
        result_ = shown;
      }
    }
  }

  void programEnds(const Screen& screen) override {
    require(!ended_, "the program ended twice");
    ended_ = true;
    require(screen.mode() == DisplayMode::Text80, "the program ended in graphics mode");
  }

 private:
  static void checkTextGrid(const Screen& screen) {
    require(screen.cursorRow() >= 1 && screen.cursorRow() <= TextRows, "cursor row off the grid");
    require(screen.cursorColumn() >= 1 && screen.cursorColumn() <= TextColumns + 1,
            "cursor column off the grid");
    for (const auto& row : screen.textRecord()) {
      for (const char character : row) {
        require(character == '\0' || (character >= ' ' && character <= '~'),
                "an unprintable character in the text grid");
      }
    }
  }

  void checkBoard() {
    const GameState state = game_->state();
    const Board& board = game_->board();
    checkHeightsMatchCells(board, state != GameState::GameSetup);
    const bool humanFour = hasFour(board, HumanPiece);
    const bool computerFour = hasFour(board, ComputerPiece);
    const int lead = countPieces(board, HumanPiece) - countPieces(board, ComputerPiece);
    switch (state) {
      case GameState::GameSetup:
      case GameState::FirstMoverQuestion:
        require(result_ == Shown::Nothing, "a result before the game");
        break;
      case GameState::HumanTurn:
        require(!humanFour && !computerFour, "play goes on after four in a row");
        require(result_ == Shown::Nothing, "play goes on after a result");
        require(lead == (humanFirst_ ? 0 : -1), "the players did not take turns");
        break;
      case GameState::ReplayQuestion:
        checkResult(board, humanFour, computerFour, lead);
        result_ = Shown::Nothing;  // whatever the answer, the next game starts without one
        break;
      case GameState::ComputerTurn:
      case GameState::Shutdown:
        require(false, "a key wait in a state that takes no key");
    }
  }

  void checkResult(const Board& board, bool humanFour, bool computerFour, int lead) const {
    require(lead == (humanFirst_ ? 0 : -1) || lead == (humanFirst_ ? 1 : 0),
            "the players did not take turns");
    switch (result_) {
      case Shown::Nothing:
        require(false, "a game over without a result");
        break;
      case Shown::HumanWins:
        require(humanFour && !computerFour, "a human win without four");
        break;
      case Shown::ComputerWins:
        require(computerFour && !humanFour, "a computer win without four");
        break;
      case Shown::Tie:
        require(board.boardFull() && !humanFour && !computerFour, "a tie on a board not full");
        break;
    }
  }

  const GameView* game_ = nullptr;
  bool humanFirst_ = true;
  Shown result_ = Shown::Nothing;
  bool ended_ = false;
};

int countLines(const std::string& trace, std::string_view line) {
  const std::string framed = "\n" + std::string(line) + "\n";
  int count = 0;
  for (auto at = trace.find(framed); at != std::string::npos; at = trace.find(framed, at + 1)) {
    ++count;
  }
  return count;
}

// The trace ends exactly once: on running out of keys, or on the program's exit.
void checkTraceEnd(const std::string& traceText) {
  const std::string trace = "\n" + traceText;
  require(countLines(trace, "end") + countLines(trace, "exit") == 1,
          "not exactly one end or exit in the trace");
  require(trace.ends_with("\nend\n") || trace.ends_with("\nexit\n"),
          "events after the end of the trace");
}

}  // namespace
}  // namespace zeltivor

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zeltivor;
  std::ostringstream trace;
  headless::HeadlessPlatform headless({&trace, std::nullopt});
  headless::ScriptFeed keys(headless::typedAhead(keysFromBytes(data, size)));
  CheckingObserver checker;
  // The checks first, the trace last.
  RunObservers observers;
  observers.add(&checker);
  observers.add(&headless);
  ZeltivorRun run(headless, &observers, &keys);
  run.endOfInput();
  // To its exit, or until the keys ran out: both normal ends for a scripted run.
  if (playOnVirtualTime(run) == RunEnd::Stopped) headless.keysRanOut();
  require(run.end().has_value(), "a scripted run that did not end");
  checkTraceEnd(trace.str());
  return 0;
}
