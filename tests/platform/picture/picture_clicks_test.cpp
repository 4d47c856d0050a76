#include "platform/picture/picture_clicks.h"

#include <gtest/gtest.h>

namespace zeltivor {
namespace {

struct ColumnCase {
  int pictureX;
  std::optional<Key> expected;
};

class ClickOnPicture : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ClickOnPicture, TypesTheDigitOfTheColumnUnderIt) {
  EXPECT_EQ(keyForClickAt(GetParam().pictureX), GetParam().expected);
}

// Columns are 32 pixels wide around hole centres 42, 74, ... 266.
INSTANTIATE_TEST_SUITE_P(Columns, ClickOnPicture,
                         ::testing::Values(ColumnCase{0, std::nullopt},
                                           ColumnCase{25, std::nullopt}, ColumnCase{26, Key("1")},
                                           ColumnCase{42, Key("1")}, ColumnCase{57, Key("1")},
                                           ColumnCase{58, Key("2")}, ColumnCase{266, Key("8")},
                                           ColumnCase{281, Key("8")}, ColumnCase{282, std::nullopt},
                                           ColumnCase{319, std::nullopt}));

struct PointCase {
  const char* name;
  PicturePoint point;
  GameState game;
  std::optional<Key> expected;
};

class ClickAtPoint : public ::testing::TestWithParam<PointCase> {};

TEST_P(ClickAtPoint, PlaysAColumnOrAnswersTheQuestion) {
  EXPECT_EQ(keyForClickAt(GetParam().point, GetParam().game), GetParam().expected);
}

// The status line is pixel rows 192 to 199; the label of column 6 stands at x 200 to 207.
INSTANTIATE_TEST_SUITE_P(
    Points, ClickAtPoint,
    ::testing::Values(
        PointCase{"BoardAtTheTurn", {138, 104}, GameState::HumanTurn, Key("4")},
        PointCase{"LabelAtTheTurn", {203, 195}, GameState::HumanTurn, Key("6")},
        PointCase{"StatusLineBesideTheLabels", {5, 199}, GameState::HumanTurn, std::nullopt},
        PointCase{"LabelWhileTheComputerMoves", {203, 192}, GameState::ComputerTurn, Key("6")},
        PointCase{"StatusLineAtATitlePage", {5, 192}, GameState::GameSetup, Key(" ")},
        PointCase{"TitlePageAboveTheStatusLine", {138, 191}, GameState::GameSetup, Key("4")},
        PointCase{
            "StatusLineAtWhoGoesFirst", {203, 199}, GameState::FirstMoverQuestion, std::nullopt},
        PointCase{"StatusLineAtPlayAgain", {319, 196}, GameState::ReplayQuestion, std::nullopt},
        PointCase{"BoardAtWhoGoesFirst", {138, 104}, GameState::FirstMoverQuestion, std::nullopt},
        PointCase{"BoardAtPlayAgain", {138, 104}, GameState::ReplayQuestion, std::nullopt},
        PointCase{
            "BesideTheBoardAtAQuestion", {300, 100}, GameState::ReplayQuestion, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zeltivor
