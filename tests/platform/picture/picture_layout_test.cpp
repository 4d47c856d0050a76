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

}  // namespace
}  // namespace zeltivor
