/*
 * Decides which marks the front end lays over the game's picture, paints them, and turns clicks on
 * the answer buttons into keys. overlayMarks makes a list in picture pixels from the state, and
 * paintOverlay draws that list in order onto the scaled output, so a later mark such as the notice
 * covers an earlier one. overlayKeyAt tests the same rectangles that are drawn, which keeps clicks
 * and buttons in step. Nothing is remembered between calls.
 */
#include "platform/overlay/shell_overlay.h"

#include <algorithm>

#include "platform/picture/picture_clicks.h"
#include "presentation/board_picture.h"
#include "services/font.h"
#include "services/screen.h"

namespace zeltivor {

namespace {

// Brighter than any colour of the game's palettes, so the shell's marks are never taken for
// the game's.
constexpr std::uint32_t White = 0xFFFFFFFFu;
// The full alpha keeps black from being 0, which a mark takes to mean no colour.
constexpr std::uint32_t Black = 0xFF000000u;

// The answers stand in the strip right of the board, where the picture has nothing, one above
// the other.
constexpr Placement YesButton{284, 80, 32, 16};
// Yes ends above row 96 and No starts at row 104, so a click in the eight rows between gives
// neither answer.
constexpr Placement NoButton{284, 104, 32, 16};
// Two rows taller than the text, which leaves one row of bar above it and one below.
constexpr Placement NoticeBar{0, 0, ScreenWidth, CellSize + 2};
constexpr int MostNoticeCharacters = ScreenWidth / CellSize;

bool isATurn(GameState game) {
  return game == GameState::HumanTurn || game == GameState::ComputerTurn;
}

// The right and bottom edges are outside: an area at 284 that is 32 wide takes x from 284 to 315.
bool contains(const Placement& area, PicturePoint point) {
  return point.x >= area.x && point.x < area.x + area.width && point.y >= area.y &&
         point.y < area.y + area.height;
}

// The end of a long notice is kept: a path's last part tells the most.
std::string fitted(const std::string& notice) {
  if (notice.size() <= MostNoticeCharacters) return notice;
  // The dots count towards the limit. If 40 characters fit, a notice of 50 loses its first 13, and
  // the dots with the remaining 37 make 40.
  return "..." + notice.substr(notice.size() - (MostNoticeCharacters - 3));
}

// Draws in picture coordinates on pixels it does not own. The pitch counts pixels, not bytes, and
// the span must hold the whole picture at the given scale.
class Painter {
 public:
  Painter(std::span<std::uint32_t> pixels, int pitch, Size scale)
      : pixels_(pixels), pitch_(pitch), scale_(scale) {}

  void paint(const OverlayMark& mark) {
    const Placement& area = mark.area;
    // Fill, frame and text go on in this order, so the frame stays visible over the fill and the
    // text over both.
    if (mark.fill != 0) fillArea(area, mark.fill);
    if (mark.frame != 0) {
      fillArea({area.x, area.y, area.width, 1}, mark.frame);
      fillArea({area.x, area.y + area.height - 1, area.width, 1}, mark.frame);
      fillArea({area.x, area.y, 1, area.height}, mark.frame);
      fillArea({area.x + area.width - 1, area.y, 1, area.height}, mark.frame);
    }
    const int textWidth = static_cast<int>(mark.text.size()) * CellSize;
    // YES is 24 pixels wide, so in its 32 wide button it starts 4 in, at 288. Text wider than its
    // area would start left of it and spill over both sides.
    int x = area.x + (area.width - textWidth) / 2;
    const int y = area.y + (area.height - CellSize) / 2;
    for (const char character : mark.text) {
      drawGlyph(glyphFor(character), x, y, mark.ink);
      x += CellSize;
    }
  }

 private:
  void fillArea(const Placement& area, std::uint32_t colour) {
    for (int y = area.y; y < area.y + area.height; ++y) {
      for (int x = area.x; x < area.x + area.width; ++x) setPixel(x, y, colour);
    }
  }

  void drawGlyph(const Glyph& glyph, int left, int top, std::uint32_t colour) {
    for (int row = 0; row < CellSize; ++row) {
      for (int column = 0; column < CellSize; ++column) {
        // The highest bit of a row is its leftmost pixel. Clear bits paint nothing, so the fill
        // shows through.
        if ((glyph[row] & (0x80 >> column)) != 0) setPixel(left + column, top + row, colour);
      }
    }
  }

  // A picture pixel as its block; outside the picture nothing.
  void setPixel(int x, int y, std::uint32_t colour) {
    if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return;
    for (int down = 0; down < scale_.height; ++down) {
      // At a scale of 2 by 2 the picture pixel (3, 5) fills columns 6 and 7 of rows 10 and 11. The
      // row is widened before it is multiplied by the pitch, so a large output does not overflow
      // an int.
      const std::ptrdiff_t rowStart =
          static_cast<std::ptrdiff_t>(y * scale_.height + down) * pitch_;
      std::fill_n(pixels_.begin() + rowStart + static_cast<std::ptrdiff_t>(x) * scale_.width,
                  scale_.width, colour);
    }
  }

  std::span<std::uint32_t> pixels_;
  int pitch_;
  Size scale_;
};

}  // namespace

std::vector<OverlayMark> overlayMarks(const OverlayState& state) {
  std::vector<OverlayMark> marks;
  if (waitsForAnAnswer(state.game)) {
    marks.push_back({YesButton, White, Black, "YES", Black});
    marks.push_back({NoButton, White, Black, "NO", Black});
  }
  // A column still marked when the turns are over is passed over here, so the caller need not
  // clear it.
  if (state.markedColumn && isATurn(state.game)) {
    const int left = holeCentreX(*state.markedColumn) - ColumnWidth / 2;
    // No fill, so the board stays visible inside the frame.
    marks.push_back({{left, 0, ColumnWidth, ScreenHeight}, 0, White, "", 0});
  }
  if (!state.notice.empty()) marks.push_back({NoticeBar, Black, 0, fitted(state.notice), White});
  return marks;
}

std::optional<Key> overlayKeyAt(const OverlayState& state, PicturePoint point) {
  // The buttons are drawn only while a question waits, so at other times their places must not
  // answer.
  if (!waitsForAnAnswer(state.game)) return std::nullopt;
  if (contains(YesButton, point)) return ordinaryKey('y');
  if (contains(NoButton, point)) return ordinaryKey('n');
  return std::nullopt;
}

void paintOverlay(std::span<const OverlayMark> marks, std::span<std::uint32_t> pixels, int pitch,
                  Size scale) {
  Painter painter(pixels, pitch, scale);
  for (const OverlayMark& mark : marks) painter.paint(mark);
}

}  // namespace zeltivor
