#include "services/screen.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "services/font.h"
#include "services/numbers.h"

namespace zeltivor {

namespace {

bool onScreen(int x, int y) {
  return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
}
[[maybe_unused]] bool isColour(int colour) {
  return colour >= 0 && colour <= 3;
}

struct Offset {
  int dx;
  int dy;
};

// One quadrant of an ellipse outline: a circle of the given radius whose other axis is squeezed
// by the factor, each point moved toward the centre. Every column also covers the rows down
// to the next column's point, so the outline stays closed and 8-connected, and the ends of
// the long axis are single pixels, where neighbouring rings meet.
std::vector<Offset> squeezedQuadrant(int radius, float squeeze) {
  std::vector<int> across(radius + 1);
  for (int along = 0; along <= radius; ++along) {
    const int circle = roundToInt(std::sqrt(static_cast<double>(radius * radius - along * along)));
    across[along] = static_cast<int>(static_cast<float>(circle) * squeeze);
  }
  std::vector<Offset> quadrant;
  for (int along = 0; along <= radius; ++along) {
    const bool gapToNext = along < radius && across[along + 1] + 1 < across[along];
    const int lowest = gapToNext ? across[along + 1] + 1 : across[along];
    for (int a = lowest; a <= across[along]; ++a) quadrant.push_back({along, a});
  }
  return quadrant;
}

std::vector<Offset> ellipseOutline(int radius, float aspect) {
  const bool wide = aspect < 1.0f;
  std::vector<Offset> outline;
  for (const Offset& point : squeezedQuadrant(radius, wide ? aspect : 1.0f / aspect)) {
    const Offset p = wide ? point : Offset{point.dy, point.dx};
    for (const int signX : {1, -1}) {
      for (const int signY : {1, -1}) outline.push_back({signX * p.dx, signY * p.dy});
    }
  }
  return outline;
}

// An image byte packs four pixels, two bits each, the leftmost in the high bits; the picture
// keeps one pixel a byte. The table holds the four pixels of every possible image byte, so
// combining an image takes one look-up per image byte.
using PixelsOfByte = std::array<std::uint8_t, 4>;
constexpr std::array<PixelsOfByte, 256> UnpackedPixels = [] {
  std::array<PixelsOfByte, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    for (int i = 0; i < 4; ++i) {
      table[byte][i] = static_cast<std::uint8_t>((byte >> (6 - 2 * i)) & 3);
    }
  }
  return table;
}();

// Four picture bytes combined as one word; memcpy because they need not be word-aligned.
void xorFourPixels(std::uint8_t* picture, const PixelsOfByte& pixels) {
  std::uint32_t word;
  std::uint32_t image;
  std::memcpy(&word, picture, sizeof word);
  std::memcpy(&image, pixels.data(), sizeof image);
  word ^= image;
  std::memcpy(picture, &word, sizeof word);
}

std::string formatNumber(double number) {
  char digits[32];
  if (number == std::floor(number) && std::fabs(number) < 1e15) {
    std::snprintf(digits, sizeof digits, "%.0f", std::fabs(number));
  } else {
    std::snprintf(digits, sizeof digits, "%.7g", std::fabs(number));
  }
  return std::string(number < 0 ? "-" : " ") + digits + " ";
}

}  // namespace

Screen::Screen() {
  blankRows(1, TextRows);
}

void Screen::enterGraphicsMode() {
  if (mode_ != DisplayMode::Graphics320) {
    mode_ = DisplayMode::Graphics320;
    palette_ = 1;
    clearScreen();
  }
  functionKeyLine_ = false;
  ++revision_;
}

void Screen::leaveGraphicsMode() {
  mode_ = DisplayMode::Text80;
  clearScreen();
  functionKeyLine_ = true;
}

void Screen::restoreStartMode() {
  mode_ = DisplayMode::Text80;
  functionKeyLine_ = false;
  ++revision_;
}

void Screen::selectPalette(int n) {
  const int palette = n % 2 == 0 ? 0 : 1;
  if (palette != palette_) {
    palette_ = palette;
    ++revision_;
  }
}

void Screen::clearScreen() {
  picture_.fill(0);
  cursorRow_ = 1;
  cursorColumn_ = 1;
  blankRows(1, TextRows);
}

void Screen::drawEllipse(int centreX, int centreY, int radius, int colour, float startAngle,
                         float aspect) {
  assert(isColour(colour) && radius > 0 && aspect > 0.0f);
  assert(startAngle == 0.0f && "only whole outlines are drawn");
  (void)startAngle;
  for (const Offset& offset : ellipseOutline(radius, aspect)) {
    const int x = centreX + offset.dx;
    const int y = centreY + offset.dy;
    if (onScreen(x, y)) setPixel(x, y, colour);
  }
}

void Screen::fillArea(int seedX, int seedY, int paintColour, int borderColour) {
  assert(onScreen(seedX, seedY) && isColour(paintColour) && isColour(borderColour));
  std::vector<bool> reached(picture_.size(), false);
  std::vector<std::pair<int, int>> pending{{seedX, seedY}};
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    if (!onScreen(x, y) || reached[y * ScreenWidth + x] || pixel(x, y) == borderColour) continue;
    reached[y * ScreenWidth + x] = true;
    setPixel(x, y, paintColour);
    pending.insert(pending.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
}

void Screen::captureImage(int x1, int y1, int x2, int y2, ImageStore& image) const {
  assert(onScreen(x1, y1) && onScreen(x2, y2) && x1 <= x2 && y1 <= y2);
  image.resize(x2 - x1 + 1, y2 - y1 + 1);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) image.setPixel(x - x1, y - y1, pixel(x, y));
  }
}

void Screen::xorImage(int x, int y, const ImageStore& image) {
  assert(onScreen(x, y) && onScreen(x + image.width() - 1, y + image.height() - 1));
  // Every frame of a falling checker combines the image twice: work a packed byte at a time,
  // then the pixels of a row's last byte when the width is not a multiple of four.
  const int wholeBytes = image.width() / 4;
  const int pixelsLeft = image.width() % 4;
  for (int row = 0; row < image.height(); ++row) {
    std::uint8_t* line = &picture_[(y + row) * ScreenWidth + x];
    const std::uint8_t* packed = image.row(row);
    for (int byte = 0; byte < wholeBytes; ++byte) {
      xorFourPixels(line + 4 * byte, UnpackedPixels[packed[byte]]);
    }
    for (int i = 0; i < pixelsLeft; ++i) {
      line[4 * wholeBytes + i] ^= UnpackedPixels[packed[wholeBytes]][i];
    }
  }
  ++revision_;
}

void Screen::moveCursor(int row, int column) {
  assert(row >= 1 && row <= TextRows && column >= 1 && column <= TextColumns);
  assert((row != StatusLineRow || !functionKeyLine_) && "row 25 holds the function-key line");
  cursorRow_ = row;
  cursorColumn_ = column;
}

void Screen::printText(std::string_view text) {
  if (text.empty()) return;
  for (const char character : text) {
    assert(cursorColumn_ <= TextColumns && "text runs past the end of the row");
    writeCharacter(cursorRow_, cursorColumn_, character);
    ++cursorColumn_;
  }
  rowChanged(cursorRow_);
}

void Screen::printTextLine(std::string_view text) {
  printText(text);
  assert(cursorRow_ < TextRows && "no row after the last");
  ++cursorRow_;
  cursorColumn_ = 1;
}

void Screen::printNumber(double number) {
  printText(formatNumber(number));
}

void Screen::clearStatusLine() {
  functionKeyLine_ = false;
  blankRows(StatusLineRow, StatusLineRow);
}

std::string Screen::rowText(int row) const {
  const auto& cells = text_[row - 1];
  std::string text(cells.begin(), cells.end());
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string Screen::rowWords(int row) const {
  std::string text = rowText(row);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

void Screen::setPixel(int x, int y, int colour) {
  picture_[y * ScreenWidth + x] = static_cast<std::uint8_t>(colour);
  ++revision_;
}

void Screen::writeCharacter(int row, int column, char character) {
  assert(character >= ' ' && character <= '~' && "only printable characters are written");
  text_[row - 1][column - 1] = character;
  const Glyph& glyph = glyphFor(character);
  const int left = (column - 1) * CellSize;
  const int top = (row - 1) * CellSize;
  for (int y = 0; y < CellSize; ++y) {
    for (int x = 0; x < CellSize; ++x) {
      const bool ink = (glyph[y] >> (7 - x)) & 1;
      picture_[(top + y) * ScreenWidth + left + x] = ink ? 3 : 0;
    }
  }
  ++revision_;
}

void Screen::blankRows(int firstRow, int lastRow) {
  for (int row = firstRow; row <= lastRow; ++row) {
    text_[row - 1].fill(' ');
    const auto rowStart = picture_.begin() + (row - 1) * CellSize * ScreenWidth;
    std::fill(rowStart, rowStart + CellSize * ScreenWidth, std::uint8_t{0});
  }
  ++revision_;
  for (int row = firstRow; row <= lastRow; ++row) rowChanged(row);
}

void Screen::rowChanged(int row) {
  if (rowObserver_) rowObserver_(row);
}

}  // namespace zeltivor
