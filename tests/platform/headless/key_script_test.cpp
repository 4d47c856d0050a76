#include "platform/headless/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace zeltivor::headless {
namespace {

std::vector<Key> keysOf(const std::string& script) {
  auto parsed = parseKeyScript(script);
  if (auto* error = std::get_if<KeyScriptError>(&parsed)) {
    ADD_FAILURE() << script << ": " << error->message;
    return {};
  }
  return std::get<std::vector<Key>>(parsed);
}

struct NamedKeyCase {
  std::string name;
  Key key;
};

class NamedKeyTest : public ::testing::TestWithParam<NamedKeyCase> {};

TEST_P(NamedKeyTest, ParsesToTheKeyTextAndFormatsBack) {
  EXPECT_EQ(keysOf(GetParam().name), std::vector<Key>{GetParam().key});
  EXPECT_EQ(formatKey(GetParam().key), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NamedKeyTest,
    ::testing::Values(
        NamedKeyCase{"{ENTER}", "\r"}, NamedKeyCase{"{ESC}", "\x1b"},
        NamedKeyCase{"{BACKSPACE}", "\b"}, NamedKeyCase{"{TAB}", "\t"},
        NamedKeyCase{"{F1}", std::string("\0;", 2)}, NamedKeyCase{"{F10}", std::string("\0D", 2)},
        NamedKeyCase{"{HOME}", std::string("\0G", 2)}, NamedKeyCase{"{UP}", std::string("\0H", 2)},
        NamedKeyCase{"{PGUP}", std::string("\0I", 2)},
        NamedKeyCase{"{LEFT}", std::string("\0K", 2)},
        NamedKeyCase{"{RIGHT}", std::string("\0M", 2)},
        NamedKeyCase{"{END}", std::string("\0O", 2)}, NamedKeyCase{"{DOWN}", std::string("\0P", 2)},
        NamedKeyCase{"{PGDN}", std::string("\0Q", 2)}, NamedKeyCase{"{INS}", std::string("\0R", 2)},
        NamedKeyCase{"{DEL}", std::string("\0S", 2)}, NamedKeyCase{"{{", "{"},
        NamedKeyCase{"a", "a"}, NamedKeyCase{"}", "}"}, NamedKeyCase{" ", " "}));

TEST(KeyScriptTest, EachCharacterIsOneKeyInOrder) {
  EXPECT_EQ(keysOf("ab{F2}{{}5"),
            (std::vector<Key>{"a", "b", std::string("\0<", 2), "{", "}", "5"}));
  EXPECT_TRUE(keysOf("").empty());
}

TEST(KeyScriptTest, BadScriptsAreRejectedWithAMessage) {
  const std::vector<std::string> scripts{"{FOO}",    "{enter}", "{F11}", "{}",
                                         "ab{ENTER", "{",       "a\nb",  "\x80"};
  for (const std::string& script : scripts) {
    const auto parsed = parseKeyScript(script);
    ASSERT_TRUE(std::holds_alternative<KeyScriptError>(parsed)) << script;
    EXPECT_FALSE(std::get<KeyScriptError>(parsed).message.empty());
  }
}

TEST(KeyScriptTest, EachMistakeIsNamedForWhatItIs) {
  const struct {
    std::string script;
    std::string message;
  } cases[] = {
      {"ab{FOO}", "unknown key name {FOO} at position 3"},
      {"{ABCDEFGHIJKLMNOPQRSTUVWXYZ}", "unknown key name {ABCDEFGHIJKLMNOP...} at position 1"},
      {"{ENTER" + std::string(1000, 'R') + "}a",
       "unknown key name {ENTERRRRRRRRRRRR...} at position 1"},
      {"{A\x1b]0;x\aB}", "unknown key name {A\\x1b]0;x\\x07B} at position 1"},
      {"ab{ENTER", "unclosed '{' at position 3"},
      {"a{" + std::string(1000, 'X'), "unclosed '{' at position 2"},
  };
  for (const auto& test : cases) {
    const auto parsed = parseKeyScript(test.script);
    ASSERT_TRUE(std::holds_alternative<KeyScriptError>(parsed)) << test.script;
    EXPECT_EQ(std::get<KeyScriptError>(parsed).message, test.message);
  }
}

}  // namespace
}  // namespace zeltivor::headless
