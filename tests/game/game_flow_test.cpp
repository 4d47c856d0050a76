#include "game/game_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "game/zeltivor_run.h"
#include "opponent/computer_move.h"
#include "opponent/strong_move.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/key_script.h"
#include "support/recording_platform.h"

namespace zeltivor {
namespace {

// Ends the four title pages.
const std::string TitleKeys = "abcd";
// Whole games found by playing against the computer; the computer's replies are its own.
const std::string HumanFirstTie = "y73471866654254164361373712216488";
const std::string ComputerFirstTie = "n71754385337474571188712222666881";
// The computer's 32nd checker fills the last cell and completes four.
const std::string ComputerWinsWithTheLastCell = "y86268776584745433371432222111186";
// The human's 15th checker completes four.
const std::string HumanWinsGame = "y772117854151226";
// After these human moves (human first) column 3 is full.
const std::string HumanFirstUntilColumnThreeIsFull = "y73471866654254164361373";

struct PlayedRun {
  std::vector<std::string> trace;
  GameVariables variables;
  GameState state = GameState::GameSetup;
  std::uint32_t randomState = 0;
  Screen screen;

  bool has(const std::string& line) const {
    return std::find(trace.begin(), trace.end(), line) != trace.end();
  }
  std::size_t indexOf(const std::string& line, std::size_t from = 0) const {
    return std::find(trace.begin() + static_cast<long>(from), trace.end(), line) - trace.begin();
  }
  std::size_t lastIndexOf(const std::string& line) const {
    const auto found = std::find(trace.rbegin(), trace.rend(), line);
    return found == trace.rend() ? trace.size() : trace.rend() - found - 1;
  }
  std::size_t count(const std::string& line) const {
    return std::count(trace.begin(), trace.end(), line);
  }
  std::vector<std::string> announcements() const {
    std::vector<std::string> found;
    for (const std::string& line : trace) {
      if (line.find("PICKS COLUMN  ") != std::string::npos) found.push_back(line);
    }
    return found;
  }
};

// The turn loop on a machine of its own with the built-in weights, stepped on virtual time
// until its keys run out: the headless trace of the run, and every variable as it ended.
PlayedRun play(const std::string& keys, GameOptions options = {}) {
  std::ostringstream trace;
  headless::HeadlessPlatform platform({&trace, std::nullopt});
  headless::ScriptFeed script(
      headless::typedAhead(std::get<std::vector<Key>>(headless::parseKeyScript(keys))));
  Machine machine(platform, builtInWeightLines(), &platform, &script);
  GameFlow flow(machine, options);
  Task<> game = flow.run();
  machine.start(game.handle());
  testing::stepOnVirtualTime(machine, {});
  if (game.done()) {
    game.rethrowFailure();
  } else {
    platform.keysRanOut();
  }
  PlayedRun run{{}, flow.variables(), flow.state(), machine.random().state(), machine.screen()};
  std::istringstream lines(trace.str());
  for (std::string line; std::getline(lines, line);) run.trace.push_back(line);
  return run;
}

const std::string Labels = "row 25 \"     1   2   3   4   5   6   7   8\"";
const std::string FirstMoverQuestion = "row 25 \"     DO YOU WANT TO GO FIRST? (Y/N)\"";
const std::string PlayAgain = "row 1 \"              PLAY AGAIN?\"";
const std::string Tie = "row 25 \"           T I E  G A M E ...\"";
const std::string HumanWins = "row 25 \"            Y O U  W I N !!!\"";
const std::string ComputerWins = "row 25 \"     C O M P U T E R   W I N S !!!\"";

std::string picks(int column) {
  return "row 25 \"      COMPUTER PICKS COLUMN  " + std::to_string(column) + "\"";
}

TEST(GameFlowTest, AFreshRunWhereTheComputerMovesFirstOpensInColumnFour) {
  const PlayedRun run = play(TitleKeys + "n");
  const std::size_t answer = run.indexOf("key n");
  ASSERT_LT(answer + 3, run.trace.size());
  EXPECT_EQ(run.trace[answer + 1], "row 25 \"\"");
  EXPECT_EQ(run.trace[answer + 2], "row 25 \"      COMPUTER PICKS COLUMN\"");
  EXPECT_EQ(run.trace[answer + 3], picks(4));
  EXPECT_EQ(run.variables.board.cellAt(4, 1), ComputerPiece);
}

TEST(GameFlowTest, TheFirstQuestionComesAfterTheFourTitlePages) {
  const PlayedRun run = play(TitleKeys);
  EXPECT_EQ(run.count("row 25 \"        HIT ANY KEY TO CONTINUE\""), 4u);
  EXPECT_EQ(run.count("wait"), 5u);
  EXPECT_EQ(run.trace[run.trace.size() - 3], FirstMoverQuestion);
  EXPECT_EQ(run.trace.back(), "end");
  EXPECT_EQ(run.state, GameState::FirstMoverQuestion);
}

class FirstMoverAnswerTest : public ::testing::TestWithParam<std::pair<std::string, bool>> {};

TEST_P(FirstMoverAnswerTest, OnlyNLetsTheComputerMoveFirst) {
  const auto& [answer, computerFirst] = GetParam();
  const PlayedRun run = play(TitleKeys + answer);
  EXPECT_EQ(run.has(picks(4)), computerFirst);
  EXPECT_EQ(run.state, GameState::HumanTurn);  // either way the human is to move next
  EXPECT_EQ(run.trace[run.trace.size() - 3], Labels);
  EXPECT_EQ(run.variables.board.cellAt(4, 1), computerFirst ? ComputerPiece : EmptyCell);
}

INSTANTIATE_TEST_SUITE_P(Answers, FirstMoverAnswerTest,
                         ::testing::Values(std::pair{"N", true}, std::pair{"n", true},
                                           std::pair{"Y", false}, std::pair{"y", false},
                                           std::pair{"{ENTER}", false}, std::pair{"{ESC}", false},
                                           std::pair{"5", false}, std::pair{"{UP}", false}));

class IgnoredColumnKeyTest : public ::testing::TestWithParam<std::string> {};

TEST_P(IgnoredColumnKeyTest, WritesTheLabelsAgainAndWaitsWithoutAToneOrAMessage) {
  const PlayedRun before = play(TitleKeys + "y");
  const PlayedRun run = play(TitleKeys + "y" + GetParam());
  const std::vector<std::string> added(
      run.trace.begin() + static_cast<long>(before.trace.size()) - 1, run.trace.end());
  EXPECT_EQ(added,
            (std::vector<std::string>{"key " + GetParam(), "row 25 \"\"", Labels, "wait", "end"}));
  EXPECT_EQ(run.variables.board, before.variables.board);
}

INSTANTIATE_TEST_SUITE_P(Keys, IgnoredColumnKeyTest,
                         ::testing::Values("0", "9", "a", "X", " ", "{F1}", "{LEFT}", "{ENTER}",
                                           "{ESC}", "{DEL}"));

TEST(GameFlowTest, DigitKeysChooseColumnsFromTheLeft) {
  for (int column = 1; column <= 8; ++column) {
    const PlayedRun run = play(TitleKeys + "y" + std::to_string(column));
    EXPECT_EQ(run.variables.board.cellAt(column, 1), HumanPiece) << column;
    EXPECT_EQ(run.count("tone 990 3"), 2u) << "the human's and the computer's drop";
  }
}

TEST(GameFlowTest, AKeyForAFullColumnIsIgnoredAndTheGameGoesOn) {
  const PlayedRun full = play(TitleKeys + HumanFirstUntilColumnThreeIsFull);
  ASSERT_FALSE(full.variables.board.columnHasRoom(3));
  const PlayedRun run = play(TitleKeys + HumanFirstUntilColumnThreeIsFull + "3");
  const std::vector<std::string> added(run.trace.begin() + static_cast<long>(full.trace.size()) - 1,
                                       run.trace.end());
  EXPECT_EQ(added, (std::vector<std::string>{"key 3", "row 25 \"\"", Labels, "wait", "end"}));
  EXPECT_EQ(run.variables.board, full.variables.board);
}

TEST(GameFlowTest, HumanFirstTieIsAnnouncedWithoutWaitingForAKey) {
  const PlayedRun run = play(TitleKeys + HumanFirstTie);
  EXPECT_TRUE(run.variables.board.boardFull());
  EXPECT_EQ(run.announcements().size(), 32u);
  const std::size_t tie = run.indexOf(Tie);
  ASSERT_LT(tie, run.trace.size());
  // The computer's 32nd checker filled the board; the human's turn announces the tie at once.
  const std::size_t lastPick = run.lastIndexOf(run.announcements().back());
  ASSERT_LT(lastPick, tie);
  for (std::size_t i = lastPick; i < tie; ++i) EXPECT_NE(run.trace[i], "wait") << i;
  EXPECT_EQ(run.trace[tie + 1], PlayAgain);
  EXPECT_EQ(run.trace[tie + 2], "wait");
}

TEST(GameFlowTest, ComputerFirstTieIsAnnouncedByTheComputersTurn) {
  const PlayedRun run = play(TitleKeys + ComputerFirstTie);
  EXPECT_TRUE(run.variables.board.boardFull());
  const std::size_t tie = run.indexOf(Tie);
  ASSERT_LT(tie, run.trace.size());
  EXPECT_EQ(run.announcements().size(), 32u);
  EXPECT_LT(run.indexOf(run.announcements().back()), run.indexOf("key 1", run.trace.size() - 60));
  EXPECT_EQ(run.trace[tie - 1], "row 25 \"\"");
  EXPECT_NE(run.trace[tie - 2], Labels);  // no human turn began: the board was full
  EXPECT_EQ(run.trace[tie + 1], PlayAgain);
  EXPECT_EQ(run.state, GameState::ReplayQuestion);
}

TEST(GameFlowTest, TheHumansFourIsAnnouncedAndTheComputerDoesNotMoveAgain) {
  const PlayedRun run = play(TitleKeys + HumanWinsGame);
  const std::size_t result = run.indexOf(HumanWins);
  ASSERT_LT(result, run.trace.size());
  EXPECT_EQ(run.trace[result - 1], "row 25 \"\"");
  EXPECT_EQ(run.trace[result + 1], PlayAgain);
  EXPECT_EQ(run.announcements().size(), 14u);
  EXPECT_EQ(run.state, GameState::ReplayQuestion);
}

TEST(GameFlowTest, TheLastFreeCellCompletingFourIsAWinNotATie) {
  const PlayedRun run = play(TitleKeys + ComputerWinsWithTheLastCell);
  EXPECT_TRUE(run.variables.board.boardFull());
  EXPECT_TRUE(run.has(ComputerWins));
  EXPECT_FALSE(run.has(Tie));
  EXPECT_EQ(run.announcements().size(), 32u);
}

TEST(GameFlowTest, TheComputerWinsAndTheResultStaysWhileItAsksToPlayAgain) {
  const PlayedRun run = play(TitleKeys + "y12345678");
  const std::size_t result = run.indexOf(ComputerWins);
  ASSERT_LT(result, run.trace.size());
  EXPECT_EQ(run.trace[result + 1], PlayAgain);
  EXPECT_EQ(run.trace[result + 2], "wait");
  EXPECT_EQ(run.screen.rowText(25), "     C O M P U T E R   W I N S !!!");
  EXPECT_EQ(run.state, GameState::ReplayQuestion);
}

TEST(GameFlowTest, TheComputerAnnouncesItsColumnThroughTheWholeDrop) {
  // The computer answers a first checker in column 2 with column 3.
  testing::RecordingPlatform platform;
  RunObservers observers;
  observers.add(&platform);
  ZeltivorRun zeltivor(platform, &observers);
  testing::stepOnVirtualTime(zeltivor, testing::typedAhead({"a", "b", "c", "d", "y", "2"}));
  EXPECT_EQ(zeltivor.end(), RunEnd::Stopped);
  ASSERT_EQ(zeltivor.board().cellAt(3, 1), ComputerPiece);
  ASSERT_EQ(platform.statusLineAtTone.size(), 2u * 41u);
  const std::string announcement = std::string(6, ' ') + "COMPUTER PICKS COLUMN  3 ";
  for (std::size_t tone = 41; tone < platform.statusLineAtTone.size(); ++tone) {
    EXPECT_EQ(platform.statusLineAtTone[tone], announcement + std::string(40 - 31, ' '));
  }
}

TEST(GameFlowTest, AnyOtherReplayAnswerClearsTheScreenAndEnds) {
  for (const std::string answer : {"n", "N", "{ENTER}", "1"}) {
    const PlayedRun run = play(TitleKeys + "y12345678" + answer);
    EXPECT_EQ(run.trace.back(), "exit") << answer;
    EXPECT_EQ(run.state, GameState::Shutdown);
    EXPECT_EQ(run.screen.mode(), DisplayMode::Text80);
    EXPECT_FALSE(run.screen.functionKeyLineShown());
    EXPECT_EQ(run.screen.rowText(1), "");
    EXPECT_EQ(run.screen.rowText(25), "");
  }
}

// After a replay too: the images are made anew at every game start.
TEST(GameFlowTest, MarkedCheckersMarkTheComputersImageAndLeaveThePlayersAlone) {
  const std::string replayed = TitleKeys + "y12345678" + "y" + TitleKeys;
  const PlayedRun plain = play(replayed);
  const PlayedRun marked = play(replayed, {.markedCheckers = true});
  ImageStore expected = plain.variables.images.computerChecker;
  markChecker(expected);
  EXPECT_NE(expected, plain.variables.images.computerChecker);
  EXPECT_EQ(marked.variables.images.computerChecker, expected);
  EXPECT_EQ(marked.variables.images.humanChecker, plain.variables.images.humanChecker);
  EXPECT_EQ(marked.trace, plain.trace) << "the game itself is the same";
}

TEST(GameFlowTest, ReplaySetsUpAgainWithTheSameWeightsAndTheRandomSequenceGoesOn) {
  const PlayedRun first = play(TitleKeys + "y12345678");
  const PlayedRun run = play(TitleKeys + "y12345678" + "y" + TitleKeys + "n");
  EXPECT_EQ(run.count("row 25 \"        HIT ANY KEY TO CONTINUE\""), 8u);
  EXPECT_EQ(run.count(FirstMoverQuestion), 2u);
  // The new game's board holds only the computer's opening checker.
  int checkers = 0;
  for (int c = 1; c <= 8; ++c) checkers += run.variables.board.columnHeight(c);
  EXPECT_EQ(checkers, 1);
  for (int i = 1; i <= WeightTable::Size; ++i) {
    EXPECT_EQ(run.variables.weights.weight(i), first.variables.weights.weight(i));
  }
  // An empty board takes three draws; they follow on from the first game's draws.
  RandomGenerator continued;
  while (continued.state() != first.randomState) continued.randomUnit();
  for (int i = 0; i < 3; ++i) continued.randomUnit();
  EXPECT_EQ(run.randomState, continued.state());
  EXPECT_NE(run.randomState, 9123534u);  // three draws from a fresh start
}

// Replays the moves of a traced game on a board of its own and asks the opponent's choice,
// with one generator carried through the game, for every computer turn.
void expectTheComputerPlaysWhatItsRulesDictate(const std::string& answerAndMoves,
                                               Opponent opponent = Opponent::Classic) {
  const PlayedRun run = play(TitleKeys + answerAndMoves, {opponent});
  const std::vector<std::string> announced = run.announcements();
  WeightTable weights;
  DataReader data(builtInWeightLines());
  loadWeightTable(weights, data);
  RandomGenerator random;
  Board board;
  board.resetBoard();
  std::size_t nextHumanKey = 1, nextAnnouncement = 0;
  bool computerToMove = answerAndMoves[0] == 'n';
  while (nextAnnouncement < announced.size()) {
    if (computerToMove) {
      const int expected = opponent == Opponent::Strong
                               ? chooseStrongColumn(board, ComputerPiece)
                               : chooseComputerColumn(board, weights, random);
      ASSERT_EQ(announced[nextAnnouncement], picks(expected))
          << "computer move " << nextAnnouncement + 1;
      board.placeChecker(expected, ComputerPiece);
      ++nextAnnouncement;
    } else {
      board.placeChecker(answerAndMoves[nextHumanKey++] - '0', HumanPiece);
    }
    computerToMove = !computerToMove;
  }
  if (!computerToMove && nextHumanKey < answerAndMoves.size()) {
    board.placeChecker(answerAndMoves[nextHumanKey] - '0', HumanPiece);  // the last move
  }
  EXPECT_EQ(board, run.variables.board);
}

TEST(GameFlowTest, WholeGamesGiveTheComputersColumnsThatItsRulesDictate) {
  for (const std::string& game : {HumanFirstTie, ComputerFirstTie, ComputerWinsWithTheLastCell,
                                  HumanWinsGame, std::string("y12345678")}) {
    SCOPED_TRACE(game);
    expectTheComputerPlaysWhatItsRulesDictate(game);
  }
}

// The searching opponent chooses the columns; the game around it is the game's own, and it
// leaves the random sequence where it was.
TEST(GameFlowTest, TheStrongOpponentPlaysTheSearchsColumnsAndDrawsNoRandomNumber) {
  for (const std::string& game :
       {std::string("y12345"), std::string("n123"), std::string("n111")}) {
    SCOPED_TRACE(game);
    expectTheComputerPlaysWhatItsRulesDictate(game, Opponent::Strong);
    const PlayedRun run = play(TitleKeys + game, {Opponent::Strong});
    EXPECT_TRUE(run.has(ComputerWins));
    EXPECT_EQ(run.state, GameState::ReplayQuestion);
    EXPECT_EQ(run.randomState, RandomGenerator::StartState);
  }
}

TEST(GameFlowTest, AKeyTypedWhileTheComputerMovesIsTheNextColumnKey) {
  std::vector<testing::TimedKey> keys;
  for (const char c : TitleKeys + "n") keys.push_back({0, std::string(1, c)});
  // Typed while the computer's checker falls (its tones take 41 x 3/32 tick).
  keys.push_back({10 * CyclesPer32ndTick, "6"});
  testing::RecordingPlatform platform;
  RunObservers observers;
  observers.add(&platform);
  ZeltivorRun zeltivor(platform, &observers);
  testing::stepOnVirtualTime(zeltivor, keys);
  EXPECT_EQ(zeltivor.end(), RunEnd::Stopped);
  EXPECT_EQ(zeltivor.board().cellAt(6, 1), HumanPiece);
  EXPECT_EQ(zeltivor.state(), GameState::HumanTurn);
}

struct ColumnKeyCase {
  const char* name;
  Key key;
  int column;
};

class ColumnNamedByKey : public ::testing::TestWithParam<ColumnKeyCase> {};

TEST_P(ColumnNamedByKey, IsTheDigitOfAColumnAndNothingElse) {
  EXPECT_EQ(columnNamedByKey(GetParam().key), GetParam().column);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ColumnNamedByKey,
    ::testing::Values(ColumnKeyCase{"FirstColumn", "1", 1}, ColumnKeyCase{"LastColumn", "8", 8},
                      ColumnKeyCase{"Zero", "0", 0}, ColumnKeyCase{"BeyondTheBoard", "9", 0},
                      ColumnKeyCase{"Letter", "a", 0}, ColumnKeyCase{"Minus", "-", 0},
                      ColumnKeyCase{"Blank", " ", 0}, ColumnKeyCase{"F1", extendedKey(59), 0},
                      ColumnKeyCase{"AltThree", extendedKey(122), 0}),
    [](const ::testing::TestParamInfo<ColumnKeyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zeltivor
