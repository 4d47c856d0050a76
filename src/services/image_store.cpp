#include "services/image_store.h"

#include <cassert>

namespace zeltivor {

void ImageStore::resize(int width, int height) {
  assert(width > 0 && height > 0 && bytesNeeded(width, height) <= StoreBytes &&
         "image does not fit its store");
  store_ = {};
  store_[0] = static_cast<std::uint8_t>(width & 0xFF);
  store_[1] = static_cast<std::uint8_t>(width >> 8);
  store_[2] = static_cast<std::uint8_t>(height & 0xFF);
  store_[3] = static_cast<std::uint8_t>(height >> 8);
}

void ImageStore::setPixel(int x, int y, std::uint8_t colour) {
  assert(x >= 0 && x < width() && y >= 0 && y < height() && colour <= 3);
  std::uint8_t& byte = store_[offsetOfRow(y) + x / 4];
  const int shift = 6 - 2 * (x % 4);
  byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | (colour << shift));
}

}  // namespace zeltivor
