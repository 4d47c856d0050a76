#include "services/typed_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zeltivor {
namespace {

struct TypedCase {
  const char* what;
  std::string utf8;
  std::vector<Key> keys;
};

TEST(TypedText, EachCharacterOfCodePage437IsOneKeyInOrder) {
  const TypedCase cases[] = {
      {"letters and digits", "Ny5", {"N", "y", "5"}},
      {"a blank and punctuation", " {~", {" ", "{", "~"}},
      {"nothing", "", {}},
      {"accented letters", "éÇü", {"\x82", "\x80", "\x81"}},
      {"symbols", "ß£₧", {"\xE1", "\x9C", "\x9E"}},
      {"lines, Greek and dots", "╬Σ·∙", {"\xCE", "\xE4", "\xFA", "\xF9"}},
      {"the last of the code page", "■\u00A0", {"\xFE", "\xFF"}},
      {"characters the code page lacks", "€😀a", {"a"}},
      // The code page draws these where control codes stand; typed, they are no key.
      {"pictures of control codes", "☺⌂", {}},
      {"control characters", "\t\x1b\x7F\r\xC2\x85", {}},
      {"a character cut short by the end", "a\xC3", {"a"}},
      {"a character cut short by the next", "\xC3\xC3\xA9\xE2\x82z", {"\x82", "z"}},
      {"a stray continuation byte", "\x80z", {"z"}},
      {"bytes that begin no character", "\xF8\xFFz", {"z"}},
      {"\"A\" written in two bytes", "\xC1\x81z", {"z"}},
      {"\"é\" written in three bytes", "\xE0\x83\xA9z", {"z"}},
  };
  for (const TypedCase& each : cases) {
    EXPECT_EQ(keysForTypedText(each.utf8), each.keys) << each.what;
  }
}

}  // namespace
}  // namespace zeltivor
