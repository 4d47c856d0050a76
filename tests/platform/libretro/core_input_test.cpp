#include "platform/libretro/core_input.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/libretro/libretro_api.h"

namespace zeltivor::libretro {
namespace {

struct KeyboardCase {
  const char* name;
  bool down;
  unsigned keycode;
  std::uint32_t character;
  std::uint16_t modifiers;
  std::optional<Key> expected;
};

class KeyboardEvent : public ::testing::TestWithParam<KeyboardCase> {};

TEST_P(KeyboardEvent, GivesTheKeyTextOfTheOriginalKeyboard) {
  const KeyboardCase& event = GetParam();
  EXPECT_EQ(keyForKeyboardEvent(event.down, event.keycode, event.character, event.modifiers),
            event.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardEvent,
    ::testing::Values(
        KeyboardCase{"Digit", true, '7', '7', 0, Key("7")},
        KeyboardCase{"ShiftedLetter", true, 'y', 'Y', RETROKMOD_SHIFT, Key("Y")},
        KeyboardCase{"CharacterAlone", true, RETROK_UNKNOWN, 'n', 0, Key("n")},
        KeyboardCase{"LetterWithoutItsCharacter", true, 'a', 0, 0, std::nullopt},
        KeyboardCase{"Release", false, '7', '7', 0, std::nullopt},
        KeyboardCase{"Enter", true, RETROK_RETURN, '\r', 0, Key("\r")},
        KeyboardCase{"KeypadEnter", true, RETROK_KP_ENTER, 0, 0, Key("\r")},
        KeyboardCase{"Escape", true, RETROK_ESCAPE, 27, 0, Key("\x1b")},
        KeyboardCase{"Backspace", true, RETROK_BACKSPACE, 8, 0, Key("\b")},
        KeyboardCase{"Tab", true, RETROK_TAB, 9, 0, Key("\t")},
        KeyboardCase{"F1", true, RETROK_F1, 0, 0, extendedKey(59)},
        KeyboardCase{"F10", true, RETROK_F10, 0, 0, extendedKey(68)},
        KeyboardCase{"F11TheOriginalLacks", true, RETROK_F10 + 1, 0, 0, std::nullopt},
        KeyboardCase{"Home", true, RETROK_HOME, 0, 0, extendedKey(71)},
        KeyboardCase{"Up", true, RETROK_UP, 0, 0, extendedKey(72)},
        KeyboardCase{"Left", true, RETROK_LEFT, 0, 0, extendedKey(75)},
        KeyboardCase{"PageDown", true, RETROK_PAGEDOWN, 0, 0, extendedKey(81)},
        KeyboardCase{"Delete", true, RETROK_DELETE, 127, 0, extendedKey(83)},
        KeyboardCase{"AccentedLetterInCodePage437", true, 0, U'é', 0, Key("\x82")},
        KeyboardCase{"CharacterTheCodePageLacks", true, 0, U'€', 0, std::nullopt},
        KeyboardCase{"CtrlLetter", true, 'c', 3, RETROKMOD_CTRL, Key("\x03")},
        KeyboardCase{"CtrlDigitTypesNothing", true, '1', '1', RETROKMOD_CTRL, std::nullopt},
        KeyboardCase{"AltGrTypesItsCharacter", true, 'q', '@', RETROKMOD_CTRL | RETROKMOD_ALT,
                     Key("@")},
        KeyboardCase{"AltLetter", true, 'y', 'y', RETROKMOD_ALT, extendedKey(21)},
        KeyboardCase{"AltDigit", true, '1', '1', RETROKMOD_ALT, extendedKey(120)},
        KeyboardCase{"AltMinus", true, RETROK_MINUS, '-', RETROKMOD_ALT, extendedKey(130)},
        KeyboardCase{"AltEquals", true, RETROK_EQUALS, '=', RETROKMOD_ALT, extendedKey(131)},
        KeyboardCase{"AltOtherPunctuation", true, ';', ';', RETROKMOD_ALT, std::nullopt},
        KeyboardCase{"AltEnterIsEnter", true, RETROK_RETURN, '\r', RETROKMOD_ALT, Key("\r")},
        KeyboardCase{"MetaBelongsToTheSystem", true, 'c', 'c', RETROKMOD_META, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The keyboard as polled at one frame: the key codes held, and the modifiers.
struct KeyboardFrame {
  std::vector<unsigned> held;
  std::uint16_t modifiers = 0;
};

struct PolledKeyboardCase {
  const char* name;
  std::vector<KeyboardFrame> frames;
  std::vector<Key> expected;  // every key of every frame, in order
};

PolledControls polledKeyboard(const KeyboardFrame& frame) {
  PolledControls polled;
  const auto& codes = polledKeyCodes();
  for (const unsigned held : frame.held) {
    const auto at = std::find(codes.begin(), codes.end(), held);
    if (at != codes.end()) polled.keys |= std::uint64_t{1} << (at - codes.begin());
  }
  polled.modifiers = frame.modifiers;
  return polled;
}

class PolledKeyboard : public ::testing::TestWithParam<PolledKeyboardCase> {};

TEST_P(PolledKeyboard, TypesEachPressOnce) {
  Controls controls;
  std::vector<Key> typed;
  for (const KeyboardFrame& frame : GetParam().frames) {
    for (Key& key : controls.keysFor(polledKeyboard(frame), GameState::HumanTurn)) {
      typed.push_back(std::move(key));
    }
  }
  EXPECT_EQ(typed, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, PolledKeyboard,
    ::testing::Values(
        PolledKeyboardCase{"APress", {{{'4'}}, {}}, {"4"}},
        PolledKeyboardCase{"AHoldOverFramesTypesOnce", {{{'4'}}, {{'4'}}, {{'4'}}, {}}, {"4"}},
        PolledKeyboardCase{"ReleaseAndPressAgain", {{{'4'}}, {}, {{'4'}}, {}}, {"4", "4"}},
        PolledKeyboardCase{"TwoKeysInOneFrame", {{{'y', RETROK_RETURN}}}, {"y", "\r"}},
        PolledKeyboardCase{"ASecondKeyWhileTheFirstIsHeld", {{{'y'}}, {{'y', '5'}}}, {"y", "5"}},
        PolledKeyboardCase{"ShiftGivesACapital", {{{'n'}, RETROKMOD_SHIFT}}, {"N"}},
        PolledKeyboardCase{"ShiftGivesTheDigitsSymbol", {{{'1'}, RETROKMOD_SHIFT}}, {"!"}},
        PolledKeyboardCase{
            "ShiftPressedDuringAHoldTypesNothing", {{{'n'}}, {{'n'}, RETROKMOD_SHIFT}}, {"n"}},
        PolledKeyboardCase{"ShiftAloneTypesNothing", {{{}, RETROKMOD_SHIFT}}, {}},
        PolledKeyboardCase{"Space", {{{RETROK_SPACE}}}, {" "}},
        PolledKeyboardCase{"Escape", {{{RETROK_ESCAPE}}}, {"\x1b"}},
        PolledKeyboardCase{"F1", {{{RETROK_F1}}}, {extendedKey(59)}},
        PolledKeyboardCase{"Up", {{{RETROK_UP}}}, {extendedKey(72)}},
        PolledKeyboardCase{"AltLetter", {{{'y'}, RETROKMOD_ALT}}, {extendedKey(21)}},
        PolledKeyboardCase{"CtrlLetter", {{{'c'}, RETROKMOD_CTRL}}, {"\x03"}},
        PolledKeyboardCase{"MetaBelongsToTheSystem", {{{'c'}, RETROKMOD_META}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PolledKeyboard, AKeyTypedHidesThePadsMark) {
  Controls controls;
  controls.keysFor({std::uint16_t(1u << RETRO_DEVICE_ID_JOYPAD_LEFT)}, GameState::HumanTurn);
  EXPECT_EQ(controls.shownMark(), 3);
  controls.keysFor(polledKeyboard({{'x'}}), GameState::HumanTurn);
  EXPECT_EQ(controls.shownMark(), std::nullopt);
}

TEST(PolledKeyboard, EveryPolledKeyIsPolledOnce) {
  std::vector<unsigned> codes(polledKeyCodes().begin(), polledKeyCodes().end());
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
}

std::uint16_t buttons(std::initializer_list<unsigned> ids) {
  std::uint16_t held = 0;
  for (const unsigned id : ids) held |= static_cast<std::uint16_t>(1u << id);
  return held;
}

TEST(PadControls, APressTypesOnceHoweverLongItIsHeld) {
  Controls controls;
  const PolledControls holdingB{buttons({RETRO_DEVICE_ID_JOYPAD_B})};
  EXPECT_EQ(controls.keysFor(holdingB, GameState::ReplayQuestion), std::vector<Key>{"n"});
  EXPECT_TRUE(controls.keysFor(holdingB, GameState::ReplayQuestion).empty());
  controls.keysFor({}, GameState::ReplayQuestion);
  EXPECT_EQ(controls.keysFor(holdingB, GameState::ReplayQuestion), std::vector<Key>{"n"});
}

TEST(PadControls, LeftAndRightMarkEveryColumnAndAStopsAtTheEdges) {
  Controls controls;
  const PolledControls left{buttons({RETRO_DEVICE_ID_JOYPAD_LEFT})};
  const PolledControls right{buttons({RETRO_DEVICE_ID_JOYPAD_RIGHT})};
  const PolledControls drop{buttons({RETRO_DEVICE_ID_JOYPAD_A})};
  std::vector<Key> dropped;
  for (int press = 0; press < 10; ++press) {
    controls.keysFor(left, GameState::HumanTurn);
    controls.keysFor({}, GameState::HumanTurn);
  }
  EXPECT_EQ(controls.state().markedColumn, 1);
  for (int column = 1; column <= 8; ++column) {
    for (const Key& key : controls.keysFor(drop, GameState::HumanTurn)) dropped.push_back(key);
    controls.keysFor({}, GameState::HumanTurn);
    controls.keysFor(right, GameState::HumanTurn);
    EXPECT_EQ(controls.shownMark(), std::min(column + 1, 8));
    controls.keysFor({}, GameState::HumanTurn);
  }
  EXPECT_EQ(dropped, (std::vector<Key>{"1", "2", "3", "4", "5", "6", "7", "8"}));
}

TEST(PadControls, TheMarkIsShownFromLeftOrRightUntilTheKeyboardTypes) {
  Controls controls;
  const PolledControls left{buttons({RETRO_DEVICE_ID_JOYPAD_LEFT})};
  const PolledControls drop{buttons({RETRO_DEVICE_ID_JOYPAD_A})};
  EXPECT_EQ(controls.shownMark(), std::nullopt) << "nothing marked yet";
  controls.keysFor(drop, GameState::HumanTurn);
  EXPECT_EQ(controls.shownMark(), std::nullopt) << "A drops without marking";
  controls.keysFor(left, GameState::HumanTurn);
  EXPECT_EQ(controls.shownMark(), 3);
  controls.keysFor({}, GameState::ComputerTurn);
  EXPECT_EQ(controls.shownMark(), 3) << "held while the computer moves";
  controls.keyboardTyped();
  EXPECT_EQ(controls.shownMark(), std::nullopt);
  EXPECT_EQ(controls.state().markedColumn, 3) << "the column is kept for the next mark";
  controls.keysFor(left, GameState::HumanTurn);
  EXPECT_EQ(controls.shownMark(), 2);
}

TEST(PadControls, AAnswersYesOutsideThePlayersTurnAndStartIsEnter) {
  for (const GameState state :
       {GameState::GameSetup, GameState::FirstMoverQuestion, GameState::ReplayQuestion}) {
    Controls controls;
    EXPECT_EQ(controls.keysFor({buttons({RETRO_DEVICE_ID_JOYPAD_A, RETRO_DEVICE_ID_JOYPAD_START})},
                               state),
              (std::vector<Key>{"y", "\r"}));
  }
}

struct PointerCase {
  int pointerX;
  std::optional<Key> expected;
};

class PointerPress : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PointerPress, TypesTheColumnUnderItOnceAPress) {
  Controls controls;
  const PolledControls pressed{0, true, GetParam().pointerX};
  const std::vector<Key> keys = controls.keysFor(pressed, GameState::HumanTurn);
  EXPECT_EQ(keys,
            GetParam().expected ? std::vector<Key>{*GetParam().expected} : std::vector<Key>{});
  EXPECT_TRUE(controls.keysFor(pressed, GameState::HumanTurn).empty());
}

// The picture's x from 0 to 319 spreads over -0x7fff to 0x7fff; columns are 32 pixels wide
// around hole centres 42 to 266.
constexpr int pointerAt(int pictureX) {
  return pictureX * 0xffff / 320 - 0x7fff + 1;
}

struct AnswerCase {
  const char* name;
  GameState game;
  int pictureX;
  int pictureY;
  std::optional<Key> expected;
};

class PointerAnswer : public ::testing::TestWithParam<AnswerCase> {};

constexpr int pointerDown(int pictureY) {
  return pictureY * 0xffff / 200 - 0x7fff + 1;
}

TEST_P(PointerAnswer, AnswersOnTheOverlaysButtonsAlone) {
  Controls controls;
  const PolledControls pressed{0, true, pointerAt(GetParam().pictureX),
                               pointerDown(GetParam().pictureY)};
  const std::vector<Key> keys = controls.keysFor(pressed, GetParam().game);
  EXPECT_EQ(keys,
            GetParam().expected ? std::vector<Key>{*GetParam().expected} : std::vector<Key>{});
}

// Yes stands at x 284 to 315, y 80 to 95; no below it, y 104 to 119.
INSTANTIATE_TEST_SUITE_P(
    Questions, PointerAnswer,
    ::testing::Values(
        AnswerCase{"YesAtWhoGoesFirst", GameState::FirstMoverQuestion, 300, 88, Key("y")},
        AnswerCase{"NoAtWhoGoesFirst", GameState::FirstMoverQuestion, 300, 112, Key("n")},
        AnswerCase{"YesAtPlayAgain", GameState::ReplayQuestion, 285, 81, Key("y")},
        AnswerCase{"NoAtPlayAgain", GameState::ReplayQuestion, 314, 118, Key("n")},
        AnswerCase{"BoardAtPlayAgain", GameState::ReplayQuestion, 138, 104, std::nullopt},
        AnswerCase{"StatusLineAtPlayAgain", GameState::ReplayQuestion, 30, 196, std::nullopt},
        AnswerCase{"StatusLineAtATitlePage", GameState::GameSetup, 30, 196, Key(" ")},
        AnswerCase{"WhereYesStandsAtTheTurn", GameState::HumanTurn, 300, 88, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Columns, PointerPress,
                         ::testing::Values(PointerCase{-0x7fff, std::nullopt},
                                           PointerCase{pointerAt(30), Key("1")},
                                           PointerCase{pointerAt(74), Key("2")},
                                           PointerCase{pointerAt(266), Key("8")},
                                           PointerCase{pointerAt(290), std::nullopt},
                                           PointerCase{0x7fff, std::nullopt}));

}  // namespace
}  // namespace zeltivor::libretro
