#pragma once

#include <optional>

namespace zeltivor {

// How a picture pixel is shaped on screen: as on the original monitor, where the 320 x 200
// picture filled a 4:3 screen and each pixel was 1.2 times as tall as wide, or square.
enum class PixelShape { Monitor, Square };

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Placement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Placement&, const Placement&) = default;
};

// Where and how the picture is drawn in an output area: as large as fits with its shape kept,
// centred (black bars fill the rest), and the whole-number enlargement made first with sharp
// pixel edges, so that only the remaining fraction is smoothed.
struct PictureInWindow {
  Placement placement;
  Size prescaled;  // the picture enlarged by whole numbers in each direction
  friend bool operator==(const PictureInWindow&, const PictureInWindow&) = default;
};

PictureInWindow layOutPicture(Size output, PixelShape shape);

// A pixel of the 320 x 200 picture.
struct PicturePoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const PicturePoint&, const PicturePoint&) = default;
};

// The picture's pixel shown at this point of the output, or none on the bars beside it.
std::optional<PicturePoint> picturePointAt(const Placement& placement, int outputX, int outputY);

// The window's first size: the largest whole multiple of the picture's shape that fits the
// usable desktop with a margin to spare, and at least one.
Size defaultWindowSize(Size usableDesktop, PixelShape shape);

}  // namespace zeltivor
