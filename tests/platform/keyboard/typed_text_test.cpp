#include "platform/keyboard/typed_text.h"

#include <gtest/gtest.h>

namespace zeltivor {
namespace {

TEST(TypedText, EachCharacterIsOneKeyInOrder) {
  EXPECT_EQ(keysForTypedText("Ny5"), (std::vector<Key>{"N", "y", "5"}));
  EXPECT_EQ(keysForTypedText(" {"), (std::vector<Key>{" ", "{"}));
  EXPECT_EQ(keysForTypedText(""), std::vector<Key>{});
  EXPECT_EQ(keysForTypedText("Y7n12345"),
            (std::vector<Key>{"Y", "7", "n", "1", "2", "3", "4", "5"}));
}

TEST(TypedText, CharactersBeyondAsciiComeInCodePage437) {
  EXPECT_EQ(keysForTypedText("é"), std::vector<Key>{Key("\x82")});
  EXPECT_EQ(keysForTypedText("Çü"), (std::vector<Key>{Key("\x80"), Key("\x81")}));
  EXPECT_EQ(keysForTypedText("ß£"), (std::vector<Key>{Key("\xE1"), Key("\x9C")}));
  EXPECT_EQ(keysForTypedText("\u00A0"), std::vector<Key>{Key("\xFF")});
  EXPECT_EQ(keysForTypedText("╬Σ·∙"),
            (std::vector<Key>{Key("\xCE"), Key("\xE4"), Key("\xFA"), Key("\xF9")}));
}

TEST(TypedText, CharactersTheCodePageLacksAndBrokenBytesGiveNoKey) {
  EXPECT_EQ(keysForTypedText("€"), std::vector<Key>{});
  EXPECT_EQ(keysForTypedText("a\xC3"), std::vector<Key>{"a"});      // cut short
  EXPECT_EQ(keysForTypedText("\x80z"), std::vector<Key>{"z"});      // a stray continuation byte
  EXPECT_EQ(keysForTypedText("\xE2\x82z"), std::vector<Key>{"z"});  // a broken three-byte character
  EXPECT_EQ(keysForTypedText("\xC1\x81z"), std::vector<Key>{"z"});  // "A" in two bytes, overlong
  EXPECT_EQ(keysForTypedText("b€c"), (std::vector<Key>{"b", "c"}));  // the text goes on after it
}

TEST(TypedText, ControlCharactersGiveNoKey) {
  EXPECT_EQ(keysForTypedText("\t\x1b\x7F"), std::vector<Key>{});
  EXPECT_EQ(keysForTypedText("a\rb"), (std::vector<Key>{"a", "b"}));
}

}  // namespace
}  // namespace zeltivor
