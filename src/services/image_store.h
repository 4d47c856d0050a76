#pragma once

#include <array>
#include <cassert>
#include <cstdint>

namespace zeltivor {

// A captured rectangle of the picture, kept as the machine kept it: a fixed store of 602 bytes
// holding the width and height (two bytes each) and then the rows, two bits a pixel, each row
// packed into whole bytes.
class ImageStore {
 public:
  static constexpr int StoreBytes = 602;
  static constexpr int HeaderBytes = 4;

  static constexpr int rowBytes(int width) { return (width * 2 + 7) / 8; }
  static constexpr int bytesNeeded(int width, int height) {
    return HeaderBytes + rowBytes(width) * height;
  }

  // Sets the size and blanks every pixel; the image must fit the store.
  void resize(int width, int height);
  int width() const { return store_[0] | (store_[1] << 8); }
  int height() const { return store_[2] | (store_[3] << 8); }
  std::uint8_t pixel(int x, int y) const {
    assert(x >= 0 && x < width() && y >= 0 && y < height());
    return (row(y)[x / 4] >> (6 - 2 * (x % 4))) & 3;
  }
  // The packed bytes of one row, four pixels a byte, the leftmost in the high bits.
  const std::uint8_t* row(int y) const { return &store_[offsetOfRow(y)]; }
  void setPixel(int x, int y, std::uint8_t colour);

  const std::array<std::uint8_t, StoreBytes>& bytes() const { return store_; }
  friend bool operator==(const ImageStore&, const ImageStore&) = default;

 private:
  int offsetOfRow(int y) const { return HeaderBytes + rowBytes(width()) * y; }

  std::array<std::uint8_t, StoreBytes> store_{};
};

}  // namespace zeltivor
