#include "platform/text/key_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/key_script.h"

namespace zeltivor::text {
namespace {

// The keys as the key-script notation writes them, so that a failure reads plainly.
std::string written(const KeyQueue& keys) {
  std::string text;
  for (const Key& key : keys) text += headless::formatKey(key);
  return text;
}

std::string decoded(const std::vector<std::string>& reads, bool finish = false) {
  KeyBytes decoder;
  KeyQueue keys;
  for (const std::string& bytes : reads) decoder.feed(bytes, keys);
  if (finish) decoder.finish(keys);
  return written(keys);
}

struct Case {
  std::string bytes;
  std::string keys;
};

TEST(KeyBytesTest, BytesBecomeTheKeysOfTheTerminalFrontEnd) {
  const std::vector<Case> cases{
      {"abcdy4", "abcdy4"},
      {"\n", "{ENTER}"},
      {"\r", "{ENTER}"},
      {"\x7f", "{BACKSPACE}"},
      {"\b", "{BACKSPACE}"},
      {"\t", "{TAB}"},
      {"{", "{{"},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", "{UP}{DOWN}{RIGHT}{LEFT}"},
      {"\x1bOA\x1bOD", "{UP}{LEFT}"},
      {"\x1b[H\x1bOH\x1b[1~\x1b[F\x1b[4~", "{HOME}{HOME}{HOME}{END}{END}"},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "{INS}{DEL}{PGUP}{PGDN}"},
      {"\x1bOP\x1bOS\x1b[11~\x1b[[A\x1b[[E", "{F1}{F4}{F1}{F1}{F5}"},
      {"\x1b[15~\x1b[17~\x1b[21~", "{F5}{F6}{F10}"},
      {"\x1b[1;5A4", "4"},  // Ctrl+Up: no key of the game's keyboard
      {"\x1bx", "{ESC}x"},  // Escape, then a letter
      {"\x1b\x1b[A", "{ESC}{UP}"},
      {"\xc3\xa9", "\x82"},        // UTF-8 é: one key, in code page 437
      {"\xe2\x82\xac", ""},        // a character code page 437 lacks
      {"\xc3\x1b[A\xa9", "{UP}"},  // a character cut short by a key's sequence
  };
  for (const Case& each : cases) {
    EXPECT_EQ(decoded({each.bytes}), each.keys) << each.bytes;
  }
}

TEST(KeyBytesTest, ASequenceSplitOverReadsIsOneKey) {
  EXPECT_EQ(decoded({"\x1b", "[", "2", "1", "~"}), "{F10}");
  EXPECT_EQ(decoded({"\xc3", "\xa9"}), "\x82");
}

TEST(KeyBytesTest, ALoneEscapeWaitsUntilTheEndOrAPause) {
  KeyBytes decoder;
  KeyQueue keys;
  decoder.feed("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.pending());
  decoder.finish(keys);
  EXPECT_EQ(written(keys), "{ESC}");
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(decoded({"\x1b["}, true), "{ESC}[");
}

}  // namespace
}  // namespace zeltivor::text
