#include "platform/picture/picture_clicks.h"

#include "presentation/board_picture.h"
#include "services/screen.h"

namespace zeltivor {

namespace {

constexpr int StatusLineTop = (StatusLineRow - 1) * CellSize;

}  // namespace

bool waitsForAnAnswer(GameState game) {
  return game == GameState::FirstMoverQuestion || game == GameState::ReplayQuestion;
}

std::optional<Key> keyForClickAt(int pictureX) {
  const int fromFirstColumn = pictureX - (holeCentreX(1) - ColumnWidth / 2);
  if (fromFirstColumn < 0) return std::nullopt;
  const int column = fromFirstColumn / ColumnWidth + 1;
  if (column > 8) return std::nullopt;
  return ordinaryKey(static_cast<char>('0' + column));
}

std::optional<Key> keyForClickAt(PicturePoint point, GameState game) {
  // Any key answers a question, so a stray click would; the overlay's yes and no do instead.
  if (waitsForAnAnswer(game)) return std::nullopt;
  if (point.y >= StatusLineTop && game == GameState::GameSetup) return ordinaryKey(' ');
  return keyForClickAt(point.x);
}

}  // namespace zeltivor
