#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "services/image_store.h"

namespace zeltivor {

inline constexpr int ScreenWidth = 320;
inline constexpr int ScreenHeight = 200;
inline constexpr int TextRows = 25;
inline constexpr int TextColumns = 40;
inline constexpr int StatusLineRow = 25;
inline constexpr int CellSize = 8;

enum class DisplayMode { Text80, Graphics320 };

using Picture = std::array<std::uint8_t, ScreenWidth * ScreenHeight>;
// The character last written into each text cell, a blank after a clear.
using TextRecord = std::array<std::array<char, TextColumns>, TextRows>;

// The display: a 320 x 200 picture of colour indices 0 to 3 under a 40 x 25 grid of 8 x 8 text
// cells, one text cursor, two palettes and a function-key line on row 25.
class Screen {
 public:
  Screen();

  void enterGraphicsMode();
  void leaveGraphicsMode();
  // Back to the text mode the program started in, with the function-key line off.
  void restoreStartMode();
  void selectPalette(int n);
  void clearScreen();
  void drawEllipse(int centreX, int centreY, int radius, int colour, float startAngle,
                   float aspect);
  void fillArea(int seedX, int seedY, int paintColour, int borderColour);
  void captureImage(int x1, int y1, int x2, int y2, ImageStore& image) const;
  void xorImage(int x, int y, const ImageStore& image);
  void moveCursor(int row, int column);
  void printText(std::string_view text);
  void printTextLine(std::string_view text);
  void printNumber(double number);
  void clearStatusLine();

  std::uint8_t pixel(int x, int y) const { return picture_[y * ScreenWidth + x]; }
  const Picture& picture() const { return picture_; }
  int palette() const { return palette_; }
  DisplayMode mode() const { return mode_; }
  bool functionKeyLineShown() const { return functionKeyLine_; }
  char characterAt(int row, int column) const { return text_[row - 1][column - 1]; }
  const TextRecord& textRecord() const { return text_; }
  // The row's 40 characters with trailing blanks removed.
  std::string rowText(int row) const;
  // The row's text without blanks at either end, as a reader of it is told it.
  std::string rowWords(int row) const;
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  // Grows whenever anything visible changes, so a front end can skip an unchanged picture.
  std::uint64_t revision() const { return revision_; }

  // Called with the row number whenever a text row is written or cleared.
  void setRowObserver(std::function<void(int row)> observer) { rowObserver_ = std::move(observer); }

 private:
  void setPixel(int x, int y, int colour);
  void writeCharacter(int row, int column, char character);
  void blankRows(int firstRow, int lastRow);
  void rowChanged(int row);

  Picture picture_{};
  TextRecord text_{};
  DisplayMode mode_ = DisplayMode::Text80;
  int palette_ = 1;
  bool functionKeyLine_ = true;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  std::uint64_t revision_ = 0;
  std::function<void(int row)> rowObserver_;
};

}  // namespace zeltivor
