#include "records/record_replay.h"

#include "game/game_flow.h"

namespace zeltivor::records {

namespace {

// Any key ends a title page; this one is also a plain character in every key notation.
const Key TitlePageKey = " ";
const Key Yes = "y";
const Key No = "n";

std::string_view outcomeWords(Outcome outcome) {
  switch (outcome) {
    case Outcome::HumanWins:
      return "the human's win";
    case Outcome::ComputerWins:
      return "the computer's win";
    case Outcome::Tie:
      return "a tie";
  }
  return {};
}

std::string moveName(std::size_t index) {
  return "move " + std::to_string(index + 1);
}

}  // namespace

RecordReplay::RecordReplay(GameRecord record, std::ostream& diagnostics)
    : record_(std::move(record)), diagnostics_(diagnostics) {}

void RecordReplay::keyWaitIn(GameState state) {
  if (strayed_) return;
  switch (state) {
    case GameState::GameSetup:
      ready_ = TitlePageKey;
      break;
    case GameState::FirstMoverQuestion:
      ready_ = record_.firstMover == Side::Computer ? No : Yes;
      break;
    case GameState::HumanTurn:
      if (played_ == record_.columns.size()) {
        return stray("the record ends after move " + std::to_string(played_) +
                     ", but the game goes on");
      }
      ready_ = std::to_string(record_.columns[played_]);
      break;
    case GameState::ReplayQuestion: {
      if (played_ < record_.columns.size()) {
        return stray("the game ends with move " + std::to_string(played_) +
                     ", but the record goes on to move " + std::to_string(record_.columns.size()));
      }
      const Outcome outcome = outcomeOf(game().board(), record_.columns.back());
      if (outcome != record_.result) {
        return stray("the game ends in " + std::string(outcomeWords(outcome)) +
                     ", the record says " + std::string(outcomeWords(record_.result)));
      }
      ready_ = No;
      break;
    }
    case GameState::ComputerTurn:
    case GameState::Shutdown:
      break;
  }
}

std::optional<Key> RecordReplay::takeKey() {
  return std::exchange(ready_, std::nullopt);
}

void RecordReplay::moveMade(const MoveTracker::Move& move) {
  if (strayed_) return;
  const Side mover = move.piece == HumanPiece ? Side::Human : Side::Computer;
  if (played_ == record_.columns.size()) {
    return stray("the " + std::string(sideName(mover)) + " plays column " +
                 std::to_string(move.column) + " after the record's last move");
  }
  if (move.column != record_.columns[played_]) {
    return stray(moveName(played_) + ": the computer plays column " + std::to_string(move.column) +
                 ", the record has column " + std::to_string(record_.columns[played_]) +
                 " (a record of a different program?)");
  }
  ++played_;
}

void RecordReplay::stray(const std::string& why) {
  strayed_ = true;
  ready_.reset();
  diagnostics_ << "zeltivor: the replay differs from the record: " << why << '\n';
}

}  // namespace zeltivor::records
