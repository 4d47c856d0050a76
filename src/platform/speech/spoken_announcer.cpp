#include "platform/speech/spoken_announcer.h"

#include "game/game_view.h"
#include "platform/speech/spoken_wording.h"
#include "presentation/title_pages.h"
#include "services/screen.h"

namespace zeltivor::speech {

void SpokenAnnouncer::keyWaitBegins(const Screen& screen) {
  switch (game_->state()) {
    case GameState::GameSetup:
      // The page before its prompt, which is already waiting to be said.
      if (const std::string words = titlePageWords(screen); !words.empty()) {
        phrases_.insert(phrases_.begin(), spokenTitlePage(words));
      }
      break;
    case GameState::FirstMoverQuestion:
      turnToldThisGame_ = false;
      break;
    case GameState::HumanTurn:
      // Later turns follow the computer's move, which says whose turn it is.
      if (!turnToldThisGame_) phrases_.push_back(spokenYourTurn());
      turnToldThisGame_ = true;
      break;
    default:
      break;
  }
  announce();
}

void SpokenAnnouncer::keyTaken(const Key& key) {
  if (stopSaying_) stopSaying_();
  if (game_->state() != GameState::HumanTurn) return;
  const Board& board = game_->board();
  if (key == extendedKey(ScanCode::F1)) {
    phrases_.push_back(spokenBoard(board));
  } else if (const int column = columnNamedByKey(key); column == 0) {
    phrases_.push_back(spokenNoColumn());
  } else if (!board.columnHasRoom(column)) {
    phrases_.push_back(spokenFullColumn(column));
  } else {
    phrases_.push_back(spokenOwnMove(column));
  }
}

void SpokenAnnouncer::textRowChanged(int row, const Screen& screen) {
  // The other rows hold the title pages' letters, which are heard as their words.
  if (row != 1 && row != StatusLineRow) return;
  const auto spoken = spokenRow(row, screen.rowWords(row));
  if (spoken && !spoken->empty()) phrases_.push_back(*spoken);
}

void SpokenAnnouncer::programEnds(const Screen& /*screen*/) {
  announce();
}

void SpokenAnnouncer::announce() {
  if (phrases_.empty()) return;
  std::string announcement;
  for (const std::string& phrase : phrases_) {
    announcement += (announcement.empty() ? "" : " ") + phrase;
  }
  phrases_.clear();
  say_(announcement);
}

}  // namespace zeltivor::speech
