#include "platform/terminal/curses_terminal.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pacing/real_time_loop.h"

// Curses keeps the 1.6 kB it allocated for a terminal type it then refuses; that is the
// library's, once per failed start, and not ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:new_prescr\n";
}

namespace zeltivor::terminal {
namespace {

// Curses reading what a terminal of type xterm-256color would send, from a file. (A lone
// Escape is told from the start of a sequence by a timeout, which only a real terminal has:
// the end-to-end test in tmux covers it.)
class CursesKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { std::setlocale(LC_ALL, "C.UTF-8"); }
  void TearDown() override {
    terminal_.reset();
    if (input_ != nullptr) std::fclose(input_);
    if (output_ != nullptr) std::fclose(output_);
    input_ = output_ = nullptr;
    std::setlocale(LC_ALL, "C");
  }

  // Curses on a terminal of the type that sends these bytes; null, with a failure, if it fails.
  CursesTerminal* open(const std::string& bytes, const char* type) {
    input_ = std::tmpfile();
    output_ = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), input_);
    std::rewind(input_);
    std::string error;
    terminal_ = CursesTerminal::open(input_, output_, type, error);
    EXPECT_NE(terminal_, nullptr) << error;
    return terminal_.get();
  }

  KeyQueue keysFor(const std::string& bytes, const char* type = "xterm-256color") {
    KeyQueue keys;
    CursesTerminal* terminal = open(bytes, type);
    while (terminal != nullptr && terminal->readKeys(keys, KeysHeldAhead)) {
    }
    return keys;
  }

  std::FILE* input_ = nullptr;
  std::FILE* output_ = nullptr;
  std::unique_ptr<CursesTerminal> terminal_;
};

struct KeyCase {
  std::string bytes;
  Key expected;
};

TEST_F(CursesKeysTest, EverySequenceBecomesTheKeyTextOfThePcKeyboard) {
  const KeyCase cases[] = {
      {"\x1bOP", extendedKey(59)},
      {"\x1bOQ", extendedKey(60)},
      {"\x1bOR", extendedKey(61)},
      {"\x1bOS", extendedKey(62)},
      {"\x1b[15~", extendedKey(63)},
      {"\x1b[17~", extendedKey(64)},
      {"\x1b[18~", extendedKey(65)},
      {"\x1b[19~", extendedKey(66)},
      {"\x1b[20~", extendedKey(67)},
      {"\x1b[21~", extendedKey(68)},
      {"\x1bOH", extendedKey(71)},
      {"\x1bOA", extendedKey(72)},
      {"\x1b[5~", extendedKey(73)},
      {"\x1bOD", extendedKey(75)},
      {"\x1bOC", extendedKey(77)},
      {"\x1bOF", extendedKey(79)},
      {"\x1bOB", extendedKey(80)},
      {"\x1b[6~", extendedKey(81)},
      {"\x1b[2~", extendedKey(82)},
      {"\x1b[3~", extendedKey(83)},
      {"\r", KeyText::Enter},
      {"\t", KeyText::Tab},
      {"\x7f", KeyText::Backspace},
      {"\b", KeyText::Backspace},
      {"5", "5"},
      {"n", "n"},
      {"Y", "Y"},
      {"\xc3\xa9", "\x82"},  // UTF-8 é, in code page 437
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(keysFor(c.bytes), KeyQueue{c.expected});
    TearDown();
    SetUp();
  }
}

// A terminal sends Alt+key as Escape and the key's character at once, a capital with Shift.
// Which code each key gives is keyWithAlt's table; here, that the terminal's Alt keys reach it.
TEST_F(CursesKeysTest, AltWithAKeyIsItsScanCodeWithOrWithoutShift) {
  const struct {
    char typed;
    std::uint8_t scanCode;
  } cases[] = {{'q', 16}, {'N', 49}};
  for (const auto& test : cases) {
    EXPECT_EQ(keysFor(std::string("\x1b") + test.typed), KeyQueue{extendedKey(test.scanCode)})
        << "Alt+" << test.typed;
    TearDown();
    SetUp();
  }
}

TEST_F(CursesKeysTest, AnEscapeBeforeACharacterWithoutAnAltKeyIsTwoKeys) {
  EXPECT_EQ(keysFor("\x1b,"), (KeyQueue{KeyText::Escape, ","}));
}

TEST_F(CursesKeysTest, AnAltKeyAmongOthersTakesOnlyTheEscapeBeforeIt) {
  EXPECT_EQ(keysFor("n\x1bn5"), (KeyQueue{"n", extendedKey(49), "5"}));
}

// tmux's terminal type knows no modified keys: their sequences reach the program as bytes,
// whose digits must not become columns.
TEST_F(CursesKeysTest, SequencesOfKeysThePcKeyboardLacksGiveNoKey) {
  const char* sequences[] = {
      "\x1b[1;5C",   // Ctrl+Right
      "\x1b[1;5A",   // Ctrl+Up
      "\x1b[1;3A",   // Alt+Up
      "\x1b\x1b[A",  // Alt+Up, as Escape before Up
      "\x1b\x1bOA",  // the same with Up as the terminal type has it
      "\x1b[1;2P",   // Shift+F1
      "\x1bO2P",     // Shift+F1 of older terminals
      "\x1b[200~",   // the start of a paste
      "\x1b[24;5~",  // Ctrl+F12
  };
  for (const char* sequence : sequences) {
    for (const char* type : {"screen-256color", "xterm-256color"}) {
      EXPECT_EQ(keysFor(std::string("7") + sequence + "8", type), (KeyQueue{"7", "8"}))
          << ::testing::PrintToString(std::string(sequence)) << " in " << type;
      EXPECT_EQ(terminal_->takePictureRequests(), 0);
      TearDown();
      SetUp();
    }
  }
}

TEST_F(CursesKeysTest, ASequenceTheTerminalTypeLacksStillGivesItsKey) {
  // screen-256color has Up as Escape O A; a terminal in the other cursor mode sends this.
  EXPECT_EQ(keysFor("\x1b[A\x1b[D", "screen-256color"),
            (KeyQueue{extendedKey(ScanCode::Up), extendedKey(ScanCode::Left)}));
}

TEST_F(CursesKeysTest, BytesThatBreakOffASequenceAreKeysAsTyped) {
  EXPECT_EQ(keysFor("\x1b[1\r", "screen-256color"), (KeyQueue{KeyText::Escape, "[", "1", "\r"}));
}

TEST_F(CursesKeysTest, F12IsNoKeyButARequestToSaveThePicture) {
  EXPECT_EQ(keysFor("7\x1b[24~\x1b[24~8"), (KeyQueue{"7", "8"}));
  EXPECT_EQ(terminal_->takePictureRequests(), 2);
  EXPECT_EQ(terminal_->takePictureRequests(), 0);
}

TEST_F(CursesKeysTest, KeysTypedAheadComeInOrder) {
  EXPECT_EQ(keysFor("y\x1bOA"
                    "4\r"
                    "\x1b[21~"
                    "N"),
            (KeyQueue{"y", extendedKey(72), "4", KeyText::Enter, extendedKey(68), "N"}));
}

TEST_F(CursesKeysTest, AFloodOfKeysLosesNone) {
  const KeyQueue keys = keysFor(std::string(20000, '3'));
  EXPECT_EQ(keys.size(), 20000u);
  EXPECT_EQ(keys.front(), "3");
  EXPECT_EQ(keys.back(), "3");
}

// A long paste is read as the game has room for it, in rounds, each key once and in order:
// sequences cut between two rounds included.
TEST_F(CursesKeysTest, KeysAreReadNoFasterThanThereIsRoom) {
  std::string pasted;
  for (int i = 0; i < 3000; ++i) pasted += "4\x1b[1;5C\x1bOA";
  CursesTerminal* terminal = open(pasted, "screen-256color");
  ASSERT_NE(terminal, nullptr);
  constexpr std::size_t Room = 5;
  KeyQueue keys;
  for (bool more = true; more;) {
    KeyQueue round;
    more = terminal->readKeys(round, Room);
    EXPECT_LE(round.size(), Room);
    keys.insert(keys.end(), round.begin(), round.end());
  }
  ASSERT_EQ(keys.size(), 6000u);
  for (std::size_t i = 0; i < keys.size(); i += 2) {
    ASSERT_EQ(keys[i], "4") << i;
    ASSERT_EQ(keys[i + 1], extendedKey(ScanCode::Up)) << i;
  }
}

// Ctrl+Q, alone or with Alt, quits: it is no key, and nothing after it is read.
TEST_F(CursesKeysTest, CtrlQQuitsAndNothingAfterItIsRead) {
  for (const std::string quit : {"\x11", "\x1b\x11"}) {
    SCOPED_TRACE(::testing::PrintToString(quit));
    CursesTerminal* terminal = open("5" + quit + "7\x1bOA", "xterm-256color");
    ASSERT_NE(terminal, nullptr);
    KeyQueue keys;
    EXPECT_FALSE(terminal->readKeys(keys, KeysHeldAhead));
    EXPECT_EQ(keys, KeyQueue{"5"});
    EXPECT_TRUE(terminal->quitRequested());
    TearDown();
    SetUp();
  }
}

TEST_F(CursesKeysTest, KeysWithoutAPcTextAreLeftOut) {
  // F11 has no key text of its own, nor has code page 437 the euro sign.
  EXPECT_EQ(keysFor("\x1b[23~"
                    "\xe2\x82\xac"
                    "7"),
            KeyQueue{"7"});
}

TEST(CursesTerminalTest, AnUnknownTerminalTypeIsRefusedWithItsName) {
  std::FILE* input = std::tmpfile();
  std::FILE* output = std::tmpfile();
  std::string error;
  EXPECT_EQ(CursesTerminal::open(input, output, "no-such-terminal-type", error), nullptr);
  EXPECT_NE(error.find("no-such-terminal-type"), std::string::npos) << error;
  std::fclose(input);
  std::fclose(output);
}

// Opens a terminal of the given type on scratch files; the terminal's sequences are then at hand.
class CursesTypeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    terminal_.reset();
    std::fclose(input_);
    std::fclose(output_);
  }
  CursesTerminal& open(const char* type) {
    std::string error;
    terminal_ = CursesTerminal::open(input_, output_, type, error);
    EXPECT_NE(terminal_, nullptr) << error;
    return *terminal_;
  }

  std::FILE* input_ = std::tmpfile();
  std::FILE* output_ = std::tmpfile();
  std::unique_ptr<CursesTerminal> terminal_;
};

TEST_F(CursesTypeTest, PaddingMarkersNeverReachTheTerminal) {
  for (const char* type : {"vt100", "vt102"}) {
    CursesTerminal& terminal = open(type);
    const TerminalControls controls = terminal.controls(ColourDepth::Basic8, false);
    for (const std::string& sent : {terminal.clearSequence(), terminal.restoreSequence(),
                                    controls.moveTo(10, 5), controls.moveTo(0, 0)}) {
      EXPECT_EQ(sent.find("$<"), std::string::npos) << type << ": " << sent;
    }
    EXPECT_NE(controls.moveTo(10, 5).find("\x1b[6;11H"), std::string::npos) << type;
    terminal_.reset();
  }
}

TEST_F(CursesTypeTest, WithoutAnAlternateScreenGivingBackClearsTheScreen) {
  const std::string linux = open("linux").restoreSequence();
  EXPECT_NE(linux.find("\x1b[H\x1b[J"), std::string::npos) << linux;
  terminal_.reset();
  const std::string xterm = open("xterm-256color").restoreSequence();
  EXPECT_NE(xterm.find("\x1b[?1049l"), std::string::npos) << xterm;
  EXPECT_EQ(xterm.find("\x1b[J"), std::string::npos) << xterm;
}

TEST_F(CursesTypeTest, OnlyXtermTypesAreAskedToChangeTheirSize) {
  EXPECT_TRUE(open("xterm-256color").understandsSizeRequests());
  terminal_.reset();
  EXPECT_FALSE(open("linux").understandsSizeRequests());
}

TEST(CursesTerminalTest, SizesCursesRefusesAreNamedAsTheCauseAndShownEscaped) {
  const struct {
    const char* lines;
    const char* columns;
    std::string named;
  } cases[] = {
      {"99999", "99999", "LINES=99999 COLUMNS=99999"},
      {"\x1b[2J", "99999", "LINES=\\x1b[2J COLUMNS=99999"},
  };
  for (const auto& test : cases) {
    std::FILE* input = std::tmpfile();
    std::FILE* output = std::tmpfile();
    setenv("LINES", test.lines, 1);
    setenv("COLUMNS", test.columns, 1);
    std::string error;
    const auto terminal = CursesTerminal::open(input, output, "xterm-256color", error);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    EXPECT_EQ(terminal, nullptr);
    EXPECT_NE(error.find(test.named), std::string::npos) << error;
    std::fclose(input);
    std::fclose(output);
  }
}

// Why curses refused to start on a TERM of this value (none: TERM unset).
std::string refusalFor(const std::optional<std::string>& term) {
  const char* const kept = std::getenv("TERM");
  const std::optional<std::string> before = kept ? std::optional<std::string>(kept) : std::nullopt;
  if (term) {
    setenv("TERM", term->c_str(), 1);
  } else {
    unsetenv("TERM");
  }
  std::FILE* input = std::tmpfile();
  std::FILE* output = std::tmpfile();
  std::string error;
  EXPECT_EQ(CursesTerminal::open(input, output, nullptr, error), nullptr);
  std::fclose(input);
  std::fclose(output);
  if (before) {
    setenv("TERM", before->c_str(), 1);
  } else {
    unsetenv("TERM");
  }
  return error;
}

TEST(CursesTerminalTest, EachBadTermIsNamedForWhatIsWrongWithIt) {
  const struct {
    std::optional<std::string> term;
    std::string message;
  } cases[] = {
      {std::nullopt, "TERM is not set, so curses cannot tell what terminal this is"},
      {"", "TERM is empty, so curses cannot tell what terminal this is"},
      {"a\x1b]0;title\ab", "curses knows no terminal of type 'a\\x1b]0;title\\x07b'"},
      {std::string(1000, 'x'), "curses knows no terminal of type '" + std::string(60, 'x') +
                                   "...': the name is longer than terminfo allows (512 "
                                   "characters)"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(refusalFor(test.term), test.message) << test.term.value_or("(unset)");
  }
}

}  // namespace
}  // namespace zeltivor::terminal
