#include "platform/sdl/key_translation.h"

#include <gtest/gtest.h>

namespace zeltivor::sdl {
namespace {

// A key press as SDL reports it; keys without a character carry their scan code in the key.
SDL_Keysym press(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
  SDL_Keysym keysym{};
  keysym.sym = key;
  keysym.scancode = (key & SDLK_SCANCODE_MASK) != 0
                        ? static_cast<SDL_Scancode>(key & ~SDLK_SCANCODE_MASK)
                        : SDL_SCANCODE_UNKNOWN;
  keysym.mod = modifiers;
  return keysym;
}

// A key press with Alt, as SDL reports a letter, digit or punctuation key: by its place on the
// keyboard and by what it types on the layout in use.
SDL_Keysym altPress(SDL_Scancode place, SDL_Keycode typed, Uint16 alt = KMOD_LALT) {
  SDL_Keysym keysym{};
  keysym.sym = typed;
  keysym.scancode = place;
  keysym.mod = alt;
  return keysym;
}

struct KeyCase {
  const char* name;
  SDL_Keysym keysym;
  std::optional<Key> expected;
};

class KeyPress : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyPress, GivesTheKeyTextOfTheOriginalKeyboard) {
  EXPECT_EQ(keyForKeyPress(GetParam().keysym), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPress,
    ::testing::Values(
        KeyCase{"Enter", press(SDLK_RETURN), Key("\r")},
        KeyCase{"KeypadEnter", press(SDLK_KP_ENTER), Key("\r")},
        KeyCase{"Escape", press(SDLK_ESCAPE), Key("\x1b")},
        KeyCase{"Backspace", press(SDLK_BACKSPACE), Key("\b")},
        KeyCase{"Tab", press(SDLK_TAB), Key("\t")}, KeyCase{"F1", press(SDLK_F1), extendedKey(59)},
        KeyCase{"F5", press(SDLK_F5), extendedKey(63)},
        KeyCase{"F10", press(SDLK_F10), extendedKey(68)},
        KeyCase{"F11HasNoKeyText", press(SDLK_F11), std::nullopt},
        KeyCase{"Home", press(SDLK_HOME), extendedKey(71)},
        KeyCase{"Up", press(SDLK_UP), extendedKey(72)},
        KeyCase{"PageUp", press(SDLK_PAGEUP), extendedKey(73)},
        KeyCase{"Left", press(SDLK_LEFT), extendedKey(75)},
        KeyCase{"Right", press(SDLK_RIGHT), extendedKey(77)},
        KeyCase{"End", press(SDLK_END), extendedKey(79)},
        KeyCase{"Down", press(SDLK_DOWN), extendedKey(80)},
        KeyCase{"PageDown", press(SDLK_PAGEDOWN), extendedKey(81)},
        KeyCase{"Insert", press(SDLK_INSERT), extendedKey(82)},
        KeyCase{"Delete", press(SDLK_DELETE), extendedKey(83)},
        KeyCase{"ShiftedArrowIsStillTheArrow", press(SDLK_LEFT, KMOD_LSHIFT), extendedKey(75)},
        // Keys that type a character arrive as text, not here.
        KeyCase{"Letter", press(SDLK_a), std::nullopt},
        KeyCase{"Digit", press(SDLK_5), std::nullopt},
        KeyCase{"ShiftedLetter", press(SDLK_n, KMOD_LSHIFT), std::nullopt},
        KeyCase{"KeypadDigitWithNumLock", press(SDLK_KP_1, KMOD_NUM), std::nullopt},
        KeyCase{"KeypadDigitWithShift", press(SDLK_KP_7, KMOD_RSHIFT), std::nullopt},
        KeyCase{"KeypadEndWithoutNumLock", press(SDLK_KP_1), extendedKey(79)},
        KeyCase{"KeypadUpWithoutNumLock", press(SDLK_KP_8), extendedKey(72)},
        KeyCase{"KeypadInsert", press(SDLK_KP_0), extendedKey(82)},
        KeyCase{"KeypadDelete", press(SDLK_KP_PERIOD), extendedKey(83)},
        KeyCase{"KeypadHomeWithShiftAgainstNumLock", press(SDLK_KP_7, KMOD_NUM | KMOD_LSHIFT),
                extendedKey(71)},
        KeyCase{"KeypadFiveHasNoCursorUse", press(SDLK_KP_5), std::nullopt},
        KeyCase{"CtrlA", press(SDLK_a, KMOD_LCTRL), Key("\x01")},
        KeyCase{"CtrlZ", press(SDLK_z, KMOD_RCTRL), Key("\x1a")},
        // Which code each key gives is keyWithAlt's table; here, that each place reaches it.
        KeyCase{"AltA", altPress(SDL_SCANCODE_A, SDLK_a), extendedKey(30)},
        KeyCase{"AltZ", altPress(SDL_SCANCODE_Z, SDLK_z), extendedKey(44)},
        KeyCase{"RightAltN", altPress(SDL_SCANCODE_N, SDLK_n, KMOD_RALT), extendedKey(49)},
        KeyCase{"ShiftAltN", altPress(SDL_SCANCODE_N, SDLK_n, KMOD_LALT | KMOD_LSHIFT),
                extendedKey(49)},
        // By the key's place: the key left of U is Alt+Y on a German layout too.
        KeyCase{"AltYByPlace", altPress(SDL_SCANCODE_Y, SDLK_z), extendedKey(21)},
        KeyCase{"Alt1", altPress(SDL_SCANCODE_1, SDLK_1), extendedKey(120)},
        KeyCase{"Alt9", altPress(SDL_SCANCODE_9, SDLK_9), extendedKey(128)},
        KeyCase{"Alt0", altPress(SDL_SCANCODE_0, SDLK_0), extendedKey(129)},
        KeyCase{"AltMinus", altPress(SDL_SCANCODE_MINUS, SDLK_MINUS), extendedKey(130)},
        KeyCase{"AltEquals", altPress(SDL_SCANCODE_EQUALS, SDLK_EQUALS), extendedKey(131)},
        KeyCase{"CtrlAltLetterIsTheAltKey",
                altPress(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL | KMOD_LALT), extendedKey(46)},
        KeyCase{"AltWithAnArrowIsTheArrow", press(SDLK_LEFT, KMOD_LALT), extendedKey(75)},
        KeyCase{"AltWithAnotherCharacterKeyGivesNothing",
                altPress(SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AltKeyPress, OnlyAltWithALetterDigitMinusOrEqualsIsOne) {
  EXPECT_EQ(altKeyPress(altPress(SDL_SCANCODE_N, SDLK_n)), extendedKey(49));
  EXPECT_EQ(altKeyPress(altPress(SDL_SCANCODE_N, SDLK_n, KMOD_NONE)), std::nullopt);
  EXPECT_EQ(altKeyPress(press(SDLK_RETURN, KMOD_LALT)), std::nullopt);
  EXPECT_EQ(altKeyPress(press(SDLK_F1, KMOD_LALT)), std::nullopt);
}

struct CommandCase {
  const char* name;
  SDL_Keysym keysym;
  std::optional<WindowCommand> expected;
};

class WindowKey : public ::testing::TestWithParam<CommandCase> {};

TEST_P(WindowKey, BelongsToTheWindowOrToTheGame) {
  EXPECT_EQ(windowCommandFor(GetParam().keysym), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WindowKey,
    ::testing::Values(
        CommandCase{"CtrlQQuits", press(SDLK_q, KMOD_LCTRL), WindowCommand::Quit},
        CommandCase{"RightCtrlShiftQQuits", press(SDLK_q, KMOD_RCTRL | KMOD_LSHIFT),
                    WindowCommand::Quit},
        // AltGr+Q types "@" on a German layout, which SDL reports as Ctrl and Alt.
        CommandCase{"CtrlAltQIsTheLayoutsCharacter",
                    altPress(SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_RALT), std::nullopt},
        CommandCase{"QAloneIsAKey", press(SDLK_q), std::nullopt},
        CommandCase{"CtrlWIsAKey", press(SDLK_w, KMOD_LCTRL), std::nullopt},
        CommandCase{"AltEnterTogglesFullscreen", press(SDLK_RETURN, KMOD_LALT),
                    WindowCommand::ToggleFullscreen},
        CommandCase{"AltKeypadEnterTogglesFullscreen", press(SDLK_KP_ENTER, KMOD_RALT),
                    WindowCommand::ToggleFullscreen},
        CommandCase{"EnterIsAKey", press(SDLK_RETURN), std::nullopt},
        CommandCase{"F12SavesThePicture", press(SDLK_F12), WindowCommand::SavePicture},
        CommandCase{"F11IsNothing", press(SDLK_F11), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zeltivor::sdl
