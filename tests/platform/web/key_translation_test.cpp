#include "platform/web/key_translation.h"

#include <gtest/gtest.h>

namespace zeltivor::web {
namespace {

struct KeyCase {
  const char* name;
  KeyPress press;
  std::optional<Key> expected;
};

class BrowserKeyPress : public ::testing::TestWithParam<KeyCase> {};

TEST_P(BrowserKeyPress, GivesTheKeyTextOfTheOriginalKeyboard) {
  EXPECT_EQ(keyForKeyPress(GetParam().press), GetParam().expected);
}

KeyPress plain(std::string_view key, std::string_view code = "") {
  return KeyPress{key, code};
}

KeyPress withCtrl(std::string_view key, std::string_view code) {
  return KeyPress{key, code, true};
}

KeyPress withAlt(std::string_view key, std::string_view code) {
  return KeyPress{key, code, false, true};
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BrowserKeyPress,
    ::testing::Values(KeyCase{"Digit", plain("7", "Digit7"), Key("7")},
                      KeyCase{"ShiftedLetter", plain("Y", "KeyY"), Key("Y")},
                      KeyCase{"Space", plain(" ", "Space"), Key(" ")},
                      KeyCase{"Tilde", plain("~", "Backquote"), Key("~")},
                      KeyCase{"Enter", plain("Enter", "NumpadEnter"), Key("\r")},
                      KeyCase{"Escape", plain("Escape"), Key("\x1b")},
                      KeyCase{"Backspace", plain("Backspace"), Key("\b")},
                      KeyCase{"TabBelongsToThePage", plain("Tab"), std::nullopt},
                      KeyCase{"CtrlITypesTab", withCtrl("i", "KeyI"), Key("\t")},
                      KeyCase{"F1", plain("F1"), extendedKey(59)},
                      KeyCase{"F10", plain("F10"), extendedKey(68)},
                      KeyCase{"F11BelongsToTheBrowser", plain("F11"), std::nullopt},
                      KeyCase{"Home", plain("Home"), extendedKey(71)},
                      KeyCase{"Up", plain("ArrowUp"), extendedKey(72)},
                      KeyCase{"PageDown", plain("PageDown"), extendedKey(81)},
                      KeyCase{"Delete", plain("Delete"), extendedKey(83)},
                      KeyCase{"ShiftAlone", plain("Shift", "ShiftLeft"), std::nullopt},
                      KeyCase{"AccentedLetterInCodePage437", plain("é", "Digit2"), Key("\x82")},
                      KeyCase{"CharacterTheCodePageLacks", plain("€", "KeyE"), std::nullopt},
                      KeyCase{"DeadKey", plain("Dead", "BracketLeft"), std::nullopt},
                      KeyCase{"CtrlLetter", withCtrl("c", "KeyC"), Key("\x03")},
                      KeyCase{"CtrlDigitTypesNothing", withCtrl("1", "Digit1"), std::nullopt},
                      KeyCase{"CtrlAltTypesTheLayoutsThirdCharacter",
                              KeyPress{"@", "KeyQ", true, true}, Key("@")},
                      // Which code each key gives is keyWithAlt's table; here, that each kind
                      // of key reaches it, by its place: the key left of U is Y on a US layout.
                      KeyCase{"AltLetterByPlace", withAlt("z", "KeyY"), extendedKey(21)},
                      KeyCase{"AltDigit", withAlt("1", "Digit1"), extendedKey(120)},
                      KeyCase{"AltMinus", withAlt("-", "Minus"), extendedKey(130)},
                      KeyCase{"AltEqual", withAlt("=", "Equal"), extendedKey(131)},
                      KeyCase{"AltOtherPunctuation", withAlt(";", "Semicolon"), std::nullopt},
                      KeyCase{"AltEnterIsEnter", withAlt("Enter", "Enter"), Key("\r")},
                      KeyCase{"MetaBelongsToTheSystem", KeyPress{"c", "KeyC", false, false, true},
                              std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zeltivor::web
