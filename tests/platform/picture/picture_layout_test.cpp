#include "platform/picture/picture_layout.h"

#include <gtest/gtest.h>

namespace zeltivor {
namespace {

struct LayoutCase {
  const char* name;
  Size output;
  PixelShape shape;
  PictureInWindow expected;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, FitsTheShapeCentredWithAWholeNumberPrescale) {
  EXPECT_EQ(layOutPicture(GetParam().output, GetParam().shape), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, Layout,
    ::testing::Values(
        // Exact multiples need no smoothing at all: the prescale is the whole size.
        LayoutCase{
            "SquareThreeTimes", {960, 600}, PixelShape::Square, {{0, 0, 960, 600}, {960, 600}}},
        LayoutCase{
            "MonitorFourTimes", {1280, 960}, PixelShape::Monitor, {{0, 0, 1280, 960}, {1280, 800}}},
        LayoutCase{"MonitorTwice", {640, 480}, PixelShape::Monitor, {{0, 0, 640, 480}, {640, 400}}},
        // Wide outputs get bars left and right, tall ones above and below.
        LayoutCase{"MonitorOnWideScreen",
                   {1920, 1080},
                   PixelShape::Monitor,
                   {{240, 0, 1440, 1080}, {1280, 1000}}},
        LayoutCase{"SquareOnWideScreen",
                   {1920, 1080},
                   PixelShape::Square,
                   {{96, 0, 1728, 1080}, {1600, 1000}}},
        LayoutCase{"MonitorOnTallWindow",
                   {800, 1000},
                   PixelShape::Monitor,
                   {{0, 200, 800, 600}, {640, 600}}},
        LayoutCase{"OddSizeRoundsDownAndCentres",
                   {1001, 751},
                   PixelShape::Monitor,
                   {{0, 0, 1001, 750}, {960, 600}}},
        // Smaller than the picture: drawn smaller, never prescaled below one.
        LayoutCase{"SmallerThanThePicture",
                   {160, 120},
                   PixelShape::Monitor,
                   {{0, 0, 160, 120}, {320, 200}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct WindowSizeCase {
  const char* name;
  Size desktop;
  PixelShape shape;
  Size expected;
};

class DefaultWindow : public ::testing::TestWithParam<WindowSizeCase> {};

TEST_P(DefaultWindow, IsTheLargestWholeMultipleThatFitsWithRoomToSpare) {
  EXPECT_EQ(defaultWindowSize(GetParam().desktop, GetParam().shape), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, DefaultWindow,
    ::testing::Values(
        WindowSizeCase{"FullHdMonitor", {1920, 1080}, PixelShape::Monitor, {1280, 960}},
        WindowSizeCase{"FullHdSquare", {1920, 1080}, PixelShape::Square, {1280, 800}},
        WindowSizeCase{"SxgaMonitor", {1280, 1024}, PixelShape::Monitor, {960, 720}},
        WindowSizeCase{"SxgaSquare", {1280, 1024}, PixelShape::Square, {960, 600}},
        // Exactly four times would leave no room for the frame: three.
        WindowSizeCase{"NoRoomForTheFrame", {1280, 960}, PixelShape::Monitor, {960, 720}},
        WindowSizeCase{"FourK", {3840, 2160}, PixelShape::Monitor, {2560, 1920}},
        WindowSizeCase{
            "TinyDesktopStillGetsOneTimes", {300, 180}, PixelShape::Monitor, {320, 240}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PointCase {
  const char* name;
  Size output;
  PixelShape shape;
  int outputX;
  int outputY;
  std::optional<PicturePoint> expected;
};

class PointInOutput : public ::testing::TestWithParam<PointCase> {};

TEST_P(PointInOutput, IsThePicturePixelShownThereOrNoneOnTheBars) {
  const PointCase& point = GetParam();
  const Placement placement = layOutPicture(point.output, point.shape).placement;
  EXPECT_EQ(picturePointAt(placement, point.outputX, point.outputY), point.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Points, PointInOutput,
    ::testing::Values(
        PointCase{"SquareTopLeft", {960, 600}, PixelShape::Square, 0, 0, PicturePoint{0, 0}},
        PointCase{
            "SquareLastPixel", {960, 600}, PixelShape::Square, 959, 599, PicturePoint{319, 199}},
        PointCase{"SquareHole", {960, 600}, PixelShape::Square, 416, 314, PicturePoint{138, 104}},
        // 4:3 pixels are 3.6 output rows tall in a 960 x 720 window.
        PointCase{
            "MonitorMiddle", {960, 720}, PixelShape::Monitor, 480, 360, PicturePoint{160, 100}},
        PointCase{
            "MonitorStatusLineTop", {960, 720}, PixelShape::Monitor, 0, 692, PicturePoint{0, 192}},
        PointCase{
            "MonitorRowAboveIt", {960, 720}, PixelShape::Monitor, 0, 691, PicturePoint{0, 191}},
        PointCase{
            "MonitorLastPixel", {960, 720}, PixelShape::Monitor, 959, 719, PicturePoint{319, 199}},
        // Fullscreen on a 1280 x 1024 desktop: bars of 112 rows above and below.
        PointCase{"BarAbove", {1280, 1024}, PixelShape::Square, 640, 111, std::nullopt},
        PointCase{
            "FirstRowBelowTheBar", {1280, 1024}, PixelShape::Square, 5, 112, PicturePoint{1, 0}},
        PointCase{"LastRowAboveTheBar",
                  {1280, 1024},
                  PixelShape::Square,
                  1279,
                  911,
                  PicturePoint{319, 199}},
        PointCase{"BarBelow", {1280, 1024}, PixelShape::Square, 640, 912, std::nullopt},
        // A wide screen: bars of 240 columns left and right.
        PointCase{"BarLeft", {1920, 1080}, PixelShape::Monitor, 239, 500, std::nullopt},
        PointCase{
            "FirstColumn", {1920, 1080}, PixelShape::Monitor, 240, 1079, PicturePoint{0, 199}},
        PointCase{"LastColumn", {1920, 1080}, PixelShape::Monitor, 1679, 0, PicturePoint{319, 0}},
        PointCase{"BarRight", {1920, 1080}, PixelShape::Monitor, 1680, 0, std::nullopt},
        PointCase{"OutsideTheOutput", {960, 600}, PixelShape::Square, -1, 10, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zeltivor
