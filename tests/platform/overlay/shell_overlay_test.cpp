/*
 * Checks the marks laid over the game's picture: which ones a state calls for, which key a click
 * on them types and which pixels they paint. overlayMarks turns a game state, an optional marked
 * column and a notice into a list, which paintOverlay draws into a buffer of 32-bit pixels.
 * overlayKeyAt takes the state itself and a point. Marks and clicks are placed in picture pixels;
 * the painting multiplies them by a scale.
 */
#include "platform/overlay/shell_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "services/font.h"
#include "services/screen.h"

namespace zeltivor {
namespace {

// A mark without text becomes "[frame]", so a lone column frame still takes a place in the list.
// Lists are compared in order, so a mark that is missing, extra or out of place fails the case.
std::vector<std::string> textsOf(const std::vector<OverlayMark>& marks) {
  std::vector<std::string> texts;
  for (const OverlayMark& mark : marks) texts.push_back(mark.text.empty() ? "[frame]" : mark.text);
  return texts;
}

// The name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores, and no two alike in a suite.
struct ShownCase {
  const char* name;
  OverlayState state;
  std::vector<std::string> expected;
};

class OverlayShows : public ::testing::TestWithParam<ShownCase> {};

TEST_P(OverlayShows, TheMarksOfTheState) {
  EXPECT_EQ(textsOf(overlayMarks(GetParam().state)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    States, OverlayShows,
    ::testing::Values(
        ShownCase{"TitlePage", {GameState::GameSetup, std::nullopt, ""}, {}},
        ShownCase{"WhoGoesFirst", {GameState::FirstMoverQuestion, std::nullopt, ""}, {"YES", "NO"}},
        ShownCase{"PlayAgain", {GameState::ReplayQuestion, std::nullopt, ""}, {"YES", "NO"}},
        ShownCase{"TurnWithoutTheKeyboardMark", {GameState::HumanTurn, std::nullopt, ""}, {}},
        ShownCase{"TurnMarkedByThePad", {GameState::HumanTurn, 3, ""}, {"[frame]"}},
        ShownCase{"ComputerTurnKeepsTheMark", {GameState::ComputerTurn, 8, ""}, {"[frame]"}},
        ShownCase{"MarkNotAtAQuestion", {GameState::ReplayQuestion, 3, ""}, {"YES", "NO"}},
        ShownCase{"NoticeOverATitlePage",
                  {GameState::GameSetup, std::nullopt, "Saved x.png"},
                  {"Saved x.png"}},
        ShownCase{"NoticeBesideTheAnswers",
                  {GameState::FirstMoverQuestion, std::nullopt, "n"},
                  {"YES", "NO", "n"}},
        ShownCase{"ShutDown", {GameState::Shutdown, 4, ""}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverlayShows, TheEndOfANoticeTooLongForTheLine) {
  const std::string path = "/home/someone/Pictures/zeltivor-2027-01-04-23-14-31.png";
  const auto marks = overlayMarks({GameState::HumanTurn, std::nullopt, path});
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].text.size(), static_cast<std::size_t>(ScreenWidth / CellSize));
  EXPECT_EQ(marks[0].text, "..." + path.substr(path.size() - 37));
}

TEST(OverlayShows, TheMarkedColumnFramedWholeAndNoOther) {
  for (int column = 1; column <= 8; ++column) {
    const auto marks = overlayMarks({GameState::HumanTurn, column, ""});
    ASSERT_EQ(marks.size(), 1u);
    // Columns are 32 pixels wide from x 26, as the clicks on the picture take them.
    EXPECT_EQ(marks[0].area, (Placement{26 + 32 * (column - 1), 0, 32, ScreenHeight}));
    EXPECT_NE(marks[0].frame, 0u);
    EXPECT_EQ(marks[0].fill, 0u) << "a filled mark would hide the column's checkers";
  }
}

struct HitCase {
  const char* name;
  GameState game;
  PicturePoint point;
  std::optional<Key> expected;
};

class OverlayHit : public ::testing::TestWithParam<HitCase> {};

// With no marked column and no notice, the game's state and the point alone decide. A button's
// last pixel still answers: x 315 does and 316, which is 284 + 32, does not.
TEST_P(OverlayHit, AnswersOnlyOnItsButtons) {
  EXPECT_EQ(overlayKeyAt({GetParam().game, std::nullopt, ""}, GetParam().point),
            GetParam().expected);
}

// Yes covers x 284 to 315, y 80 to 95; no the same columns, y 104 to 119.
INSTANTIATE_TEST_SUITE_P(
    Edges, OverlayHit,
    ::testing::Values(HitCase{"YesTopLeft", GameState::FirstMoverQuestion, {284, 80}, Key("y")},
                      HitCase{"YesBottomRight", GameState::FirstMoverQuestion, {315, 95}, Key("y")},
                      HitCase{"LeftOfYes", GameState::FirstMoverQuestion, {283, 88}, std::nullopt},
                      HitCase{"RightOfYes", GameState::FirstMoverQuestion, {316, 88}, std::nullopt},
                      HitCase{"AboveYes", GameState::ReplayQuestion, {300, 79}, std::nullopt},
                      HitCase{"BetweenThem", GameState::ReplayQuestion, {300, 96}, std::nullopt},
                      HitCase{"NoTopLeft", GameState::ReplayQuestion, {284, 104}, Key("n")},
                      HitCase{"NoBottomRight", GameState::ReplayQuestion, {315, 119}, Key("n")},
                      HitCase{"BelowNo", GameState::ReplayQuestion, {300, 120}, std::nullopt},
                      HitCase{"NoButtonAtTheTurn", GameState::HumanTurn, {300, 110}, std::nullopt},
                      HitCase{
                          "NoButtonAtATitlePage", GameState::GameSetup, {300, 88}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Differs from the black and white of the marks, so painted pixels can be told from the rest.
constexpr std::uint32_t Untouched = 0xFF123456u;

// The scaled picture, each pixel set to Untouched. Reads take canvas pixels, so a caller
// multiplies picture places by the scale first.
struct Canvas {
  explicit Canvas(Size scale)
      : scale(scale),
        pitch(ScreenWidth * scale.width),
        pixels(static_cast<std::size_t>(pitch) * ScreenHeight * scale.height, Untouched) {}
  std::uint32_t at(int x, int y) const { return pixels[y * pitch + x]; }
  std::size_t count(std::uint32_t colour) const {
    return static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), colour));
  }
  Size scale;
  // Counted in pixels, not bytes. It must stay declared before the buffer: members are initialised
  // in this order, and the buffer's size is worked out from it.
  int pitch;
  std::vector<std::uint32_t> pixels;
};

// Each set bit of a glyph row is one inked pixel at scale 1; the caller multiplies by the size of
// a block.
std::size_t inkedPixels(const std::string& text) {
  std::size_t bits = 0;
  for (const char character : text) {
    for (const std::uint8_t row : glyphFor(character)) bits += std::popcount(row);
  }
  return bits;
}

TEST(OverlayPaint, ButtonsInTheirBlocksAndNothingElse) {
  Canvas canvas({2, 3});
  const auto marks = overlayMarks({GameState::ReplayQuestion, std::nullopt, ""});
  paintOverlay(marks, canvas.pixels, canvas.pitch, canvas.scale);
  // At scale 2 by 3 a picture pixel fills 6 canvas pixels, so two buttons of 32 by 16 cover 2 *
  // 512 * 6 = 6144.
  const std::size_t block = 2 * 3;
  const std::size_t buttons = 2 * 32 * 16 * block;
  EXPECT_EQ(canvas.count(Untouched), canvas.pixels.size() - buttons);
  // The frame (92 pixels round each button) and the letters are black, the rest white.
  const std::size_t black = (2 * 92 + inkedPixels("YES") + inkedPixels("NO")) * block;
  EXPECT_EQ(canvas.count(0xFF000000u), black);
  EXPECT_EQ(canvas.count(0xFFFFFFFFu), buttons - black);
  // Canvas x 567 is the last of picture pixel 283, just left of the frame, which starts at 568.
  EXPECT_EQ(canvas.at(283 * 2 + 1, 80 * 3), Untouched);
  EXPECT_EQ(canvas.at(284 * 2, 80 * 3), 0xFF000000u);
  EXPECT_EQ(canvas.at(285 * 2, 81 * 3), 0xFFFFFFFFu);
}

TEST(OverlayPaint, TheColumnFrameLeavesItsInsideSeen) {
  Canvas canvas({1, 1});
  paintOverlay(overlayMarks({GameState::HumanTurn, 8, ""}), canvas.pixels, canvas.pitch);
  EXPECT_EQ(canvas.at(250, 0), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.at(250, 199), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.at(281, 100), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.at(251, 100), Untouched);
  EXPECT_EQ(canvas.at(249, 100), Untouched);
  EXPECT_EQ(canvas.at(282, 100), Untouched);
  // The top and bottom rows take the four corners, so each side adds 198 pixels and not 200: 64 +
  // 396 = 460.
  EXPECT_EQ(canvas.count(0xFFFFFFFFu), std::size_t{2 * 32 + 2 * 198});
}

}  // namespace
}  // namespace zeltivor
