#include "platform/web/typed_text.h"

#include <gtest/gtest.h>

namespace zeltivor::web {
namespace {

TEST(TypedText, EachCharacterIsOneKeyInOrder) {
  EXPECT_EQ(keysForTypedText("Ny5"), (std::vector<Key>{"N", "y", "5"}));
  EXPECT_EQ(keysForTypedText(" {"), (std::vector<Key>{" ", "{"}));
  EXPECT_EQ(keysForTypedText(""), std::vector<Key>{});
}

TEST(TypedText, CharactersBeyondAsciiComeInCodePage437) {
  EXPECT_EQ(keysForTypedText("é"), std::vector<Key>{Key("\x82")});
  EXPECT_EQ(keysForTypedText("Çü"), (std::vector<Key>{Key("\x80"), Key("\x81")}));
  EXPECT_EQ(keysForTypedText("ß£"), (std::vector<Key>{Key("\xE1"), Key("\x9C")}));
  EXPECT_EQ(keysForTypedText("\u00A0"), std::vector<Key>{Key("\xFF")});
}

TEST(TypedText, CharactersTheCodePageLacksAndBrokenBytesGiveNoKey) {
  EXPECT_EQ(keysForTypedText("€"), std::vector<Key>{});
  EXPECT_EQ(keysForTypedText("a\xC3"), std::vector<Key>{"a"});      // cut short
  EXPECT_EQ(keysForTypedText("\x80z"), std::vector<Key>{"z"});      // a stray continuation byte
  EXPECT_EQ(keysForTypedText("\xE2\x82z"), std::vector<Key>{"z"});  // a broken three-byte character
}

}  // namespace
}  // namespace zeltivor::web
