#include "platform/picture/picture_clicks.h"

#include "presentation/board_picture.h"
#include "services/screen.h"

namespace zeltivor {

namespace {

constexpr int StatusLineTop = (StatusLineRow - 1) * CellSize;

bool asksAQuestion(GameState game) {
  return game != GameState::HumanTurn && game != GameState::ComputerTurn;
}

}  // namespace

std::optional<Key> keyForClickAt(int pictureX) {
  constexpr int ColumnWidth = holeCentreX(2) - holeCentreX(1);
  const int fromFirstColumn = pictureX - (holeCentreX(1) - ColumnWidth / 2);
  if (fromFirstColumn < 0) return std::nullopt;
  const int column = fromFirstColumn / ColumnWidth + 1;
  if (column > 8) return std::nullopt;
  return ordinaryKey(static_cast<char>('0' + column));
}

std::optional<Key> keyForClickAt(PicturePoint point, GameState game) {
  if (point.y >= StatusLineTop && asksAQuestion(game)) return ordinaryKey(' ');
  return keyForClickAt(point.x);
}

}  // namespace zeltivor
