#include "platform/posix/key_sequences.h"

#include <gtest/gtest.h>

#include <string>

namespace zeltivor::posix {
namespace {

TEST(KeySequencesTest, TheBytesAfterAnEscapeBeginEndOrBreakASequence) {
  using enum SequenceProgress;
  const struct {
    std::string afterEscape;
    SequenceProgress progress;
  } cases[] = {
      {"", Unfinished},
      {"[", Unfinished},
      {"[1;5", Unfinished},
      {"[1;5C", Complete},
      {"[?1;2c", Complete},
      {"[200~", Complete},
      {"[ q", Complete},
      {"[1 ", Unfinished},
      {"[1 2", Broken},
      {"O", Unfinished},
      {"O5", Unfinished},
      {"O5P", Complete},
      {"OA", Complete},
      {"[[", Unfinished},
      {"[[A", Complete},
      {"[[1", Broken},
      {"\x1b", Unfinished},
      {"\x1b[A", Complete},
      {"\x1b\x1b", Broken},
      {"x", Broken},
      {"[1\r", Broken},
      {"[\x7f", Broken},
      {"O\xc3", Broken},
      {"[" + std::string(31, '1'), Unfinished},
      {"[" + std::string(32, '1'), Broken},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(sequenceProgress(each.afterEscape), each.progress) << each.afterEscape;
  }
}

TEST(KeySequencesTest, OnlyTheKeysOfThePcKeyboardHaveAKey) {
  EXPECT_EQ(sequenceKey("[A"), extendedKey(ScanCode::Up));
  EXPECT_EQ(sequenceKey("OP"), extendedKey(ScanCode::F1));
  EXPECT_EQ(sequenceKey("[[E"), extendedKey(ScanCode::F1 + 4));
  for (const char* none : {"[1;5C", "[1;2P", "\x1b[A", "[200~", "O5P"}) {
    EXPECT_EQ(sequenceKey(none), std::nullopt) << none;
  }
}

}  // namespace
}  // namespace zeltivor::posix
