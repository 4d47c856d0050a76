#include "platform/picture/picture_layout.h"

#include <algorithm>

#include "services/screen.h"

namespace zeltivor {

namespace {

// The picture's shape in the smallest whole numbers of output pixels.
Size shapeOf(PixelShape shape) {
  return shape == PixelShape::Monitor ? Size{ScreenWidth, ScreenHeight * 6 / 5}
                                      : Size{ScreenWidth, ScreenHeight};
}

// A tenth of the desktop stays free for the window's frame and the desktop's own bars.
constexpr int DesktopShareTenths = 9;

}  // namespace

PictureInWindow layOutPicture(Size output, PixelShape shape) {
  const Size unit = shapeOf(shape);
  Size drawn;
  if (output.width * unit.height <= output.height * unit.width) {
    drawn = {output.width, output.width * unit.height / unit.width};
  } else {
    drawn = {output.height * unit.width / unit.height, output.height};
  }
  drawn = {std::max(drawn.width, 1), std::max(drawn.height, 1)};
  const Placement placement{(output.width - drawn.width) / 2, (output.height - drawn.height) / 2,
                            drawn.width, drawn.height};
  const Size prescaled{ScreenWidth * std::max(1, drawn.width / ScreenWidth),
                       ScreenHeight * std::max(1, drawn.height / ScreenHeight)};
  return {placement, prescaled};
}

std::optional<PicturePoint> picturePointAt(const Placement& placement, int outputX, int outputY) {
  const int right = outputX - placement.x;
  const int down = outputY - placement.y;
  if (right < 0 || right >= placement.width || down < 0 || down >= placement.height) {
    return std::nullopt;
  }
  return PicturePoint{right * ScreenWidth / placement.width,
                      down * ScreenHeight / placement.height};
}

Size defaultWindowSize(Size usableDesktop, PixelShape shape) {
  const Size unit = shapeOf(shape);
  const int roomWidth = usableDesktop.width * DesktopShareTenths / 10;
  const int roomHeight = usableDesktop.height * DesktopShareTenths / 10;
  const int multiple = std::max(1, std::min(roomWidth / unit.width, roomHeight / unit.height));
  return {unit.width * multiple, unit.height * multiple};
}

}  // namespace zeltivor
