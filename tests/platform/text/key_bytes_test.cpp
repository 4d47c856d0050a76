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
      {"\x1b[1;5A4", "4"},                  // Ctrl+Up: no key of the game's keyboard
      {"\x1b[1;2P\x1b[1;3A\x1bO5P6", "6"},  // Shift+F1, Alt+Up, Ctrl+F1 of older terminals
      {"\x1b[200~7\x1b[201~", "7"},         // a paste between its brackets
      {"\x1b[?1;2c\x1b[12;40R8", "8"},      // replies to queries, not keys
      {"\x1bx", "{ESC}x"},                  // Escape, then a letter
      {"\x1b\x1b[A", ""},                   // Alt+Up, sent as Escape before Up
      {"\x1b\x1bx", "{ESC}{ESC}x"},
      {"\x1b[1\r", "{ESC}[1{ENTER}"},  // broken off: each key as typed
      {"\x1bO\x1b[A", "{ESC}O{UP}"},
      {"\x1b[\xc3\xa9", "{ESC}[\x82"},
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

// What the end of the input (or a pause) finds begun and unfinished is given back as typed.
TEST(KeyBytesTest, AnUnfinishedSequenceGivesItsKeysBack) {
  const std::vector<Case> cases{
      {"abcdy\x1bO5", "abcdy{ESC}O5"}, {"\x1b[", "{ESC}["},
      {"\x1b[1;5", "{ESC}[1;5"},       {"\x1b[[", "{ESC}[["},
      {"\x1b\x1b[2", "{ESC}{ESC}[2"},
  };
  for (const Case& each : cases) {
    KeyBytes decoder;
    KeyQueue keys;
    decoder.feed(each.bytes, keys);
    EXPECT_TRUE(decoder.pending()) << each.bytes;
    decoder.finish(keys);
    EXPECT_EQ(written(keys), each.keys) << each.bytes;
  }
}

// A terminal's sequences are short: bytes that go on and on as one are no key's, and do not
// make what waits grow without end.
TEST(KeyBytesTest, AnEndlessSequenceIsGivenBackAsTyped) {
  KeyBytes decoder;
  KeyQueue keys;
  decoder.feed("\x1b[" + std::string(10000, '5'), keys);
  ASSERT_EQ(keys.size(), 10002u);  // Escape, "[" and every digit
  EXPECT_EQ(keys.front(), KeyText::Escape);
  EXPECT_EQ(keys.back(), "5");
  EXPECT_FALSE(decoder.pending());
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

// Ctrl+Q quits: the keys before it count, nothing after it is read, and what it cut short
// (Alt, a sequence, a character) is dropped.
TEST(KeyBytesTest, CtrlQQuitsAndEndsTheReading) {
  const std::vector<std::vector<std::string>> cases{
      {"ab\x11xy"}, {"ab", "\x11", "xy"}, {"ab\x1b\x11x"}, {"ab\x1b[1\x11"}, {"ab\xc3\x11\xa9"},
  };
  for (const std::vector<std::string>& reads : cases) {
    KeyBytes decoder;
    KeyQueue keys;
    for (const std::string& bytes : reads) decoder.feed(bytes, keys);
    EXPECT_TRUE(decoder.quitTyped()) << reads.front();
    EXPECT_FALSE(decoder.pending()) << reads.front();
    EXPECT_EQ(written(keys), "ab") << reads.front();
  }
}

TEST(KeyBytesTest, CtrlSIsAKeyNotAQuit) {
  KeyBytes decoder;
  KeyQueue keys;
  decoder.feed("\x13", keys);
  EXPECT_FALSE(decoder.quitTyped());
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys.front(), ordinaryKey('\x13'));
}

}  // namespace
}  // namespace zeltivor::text
