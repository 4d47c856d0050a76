#include "platform/terminal/curses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/posix/key_sequences.h"
#include "platform/posix/terminal_signals.h"
#include "services/typed_text.h"
#include "shown_argument.h"

// curses and term.h define these as macros; the names are wanted below as ordinary words.
#undef columns
#undef lines

namespace zeltivor::terminal {

namespace {

// Long enough for the rest of a key sequence over a slow connection, short enough that a lone
// Escape feels immediate.
constexpr int EscapeDelayMs = 50;

struct SpecialKey {
  int code;
  Key text;
};

const std::array<SpecialKey, 16>& specialKeys() {
  static const std::array<SpecialKey, 16> keys{{
      {KEY_HOME, extendedKey(ScanCode::Home)},
      {KEY_A1, extendedKey(ScanCode::Home)},
      {KEY_UP, extendedKey(ScanCode::Up)},
      {KEY_PPAGE, extendedKey(ScanCode::PageUp)},
      {KEY_A3, extendedKey(ScanCode::PageUp)},
      {KEY_LEFT, extendedKey(ScanCode::Left)},
      {KEY_RIGHT, extendedKey(ScanCode::Right)},
      {KEY_END, extendedKey(ScanCode::End)},
      {KEY_C1, extendedKey(ScanCode::End)},
      {KEY_DOWN, extendedKey(ScanCode::Down)},
      {KEY_NPAGE, extendedKey(ScanCode::PageDown)},
      {KEY_C3, extendedKey(ScanCode::PageDown)},
      {KEY_IC, extendedKey(ScanCode::Insert)},
      {KEY_DC, extendedKey(ScanCode::Delete)},
      {KEY_ENTER, KeyText::Enter},
      {KEY_BACKSPACE, KeyText::Backspace},
  }};
  return keys;
}

// A key curses reports by its code; nothing for keys the PC keyboard of the game has no text
// for (F11, mouse, resize and the like).
std::optional<Key> keyFromCode(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(10)) {
    return extendedKey(static_cast<std::uint8_t>(ScanCode::F1 + (code - KEY_F(1))));
  }
  for (const SpecialKey& key : specialKeys()) {
    if (key.code == code) return key.text;
  }
  return std::nullopt;
}

// Alt with a letter, a digit, '-' or '=' gives that key's scan code and no character: what a
// terminal sends as Escape followed by the character.
std::optional<Key> altKey(wint_t character) {
  if (character > 0x7F) return std::nullopt;
  return keyWithAlt(static_cast<char>(std::tolower(static_cast<int>(character))));
}

// A typed character, which curses decodes by the locale into Unicode. A control character is
// its key (Enter arrives as a carriage return, curses translation being off), but for the DEL
// that most terminals send for Backspace, and Ctrl+@, which gives what it gave on the PC; any
// other character is its character of code page 437, or no key where that has none.
std::optional<Key> keyFromCharacter(wint_t character) {
  if (character == 0) return extendedKey(3);
  if (character == 127) return KeyText::Backspace;
  if (character < 0x20) return ordinaryKey(static_cast<char>(character));
  if (const std::optional<char> code = codePage437Character(character)) {
    return ordinaryKey(*code);
  }
  return std::nullopt;
}

// Ctrl+Q: the player quits.
constexpr wint_t QuitCharacter = 0x11;

// Ctrl+Q and Ctrl+S reach the game instead of stopping and starting the terminal's output;
// curses is told, so that it keeps the mode when it takes the terminal back after a suspension.
void takeFlowControlKeys(int descriptor) {
  termios modes{};
  if (tcgetattr(descriptor, &modes) != 0 || (modes.c_iflag & IXON) == 0) return;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
  if (tcsetattr(descriptor, TCSANOW, &modes) == 0) def_prog_mode();
}

// Where tputs puts what it expands; curses offers no other way to collect it.
std::string* expanded = nullptr;
int appendExpanded(int character) {
  expanded->push_back(static_cast<char>(character));
  return character;
}

// A terminfo string as it may be sent: padding markers such as "$<5>" turned into what the
// terminal needs in their place (vt100 entries have them).
std::string sendable(std::string text) {
  if (text.find("$<") == std::string::npos) return text;
  std::string out;
  expanded = &out;
  tputs(text.c_str(), 1, appendExpanded);
  expanded = nullptr;
  return out;
}

// Longer names ncurses refuses as if it had no terminfo database at all.
constexpr std::size_t LongestTerminalName = 512;

// Why newterm failed, as far as terminfo can tell. The type and the sizes come from the
// environment: they are shown escaped and cut, as arguments are.
std::string whyCursesCannotStart(const char* type, int descriptor) {
  const char* given = type != nullptr ? type : std::getenv("TERM");
  if (given == nullptr) return "TERM is not set, so curses cannot tell what terminal this is";
  const std::string_view name = given;
  if (name.empty()) return "TERM is empty, so curses cannot tell what terminal this is";
  const std::string unknownType = "curses knows no terminal of type '" + shownArgument(name) + "'";
  if (name.size() > LongestTerminalName) {
    return unknownType + ": the name is longer than terminfo allows (" +
           std::to_string(LongestTerminalName) + " characters)";
  }
  int status = 0;
  TERMINAL* const previous = cur_term;
  const bool known = setupterm(given, descriptor, &status) == OK;
  if (known) del_curterm(cur_term);
  set_curterm(previous);
  if (!known && status == 0) return unknownType;
  if (!known) return "curses found no terminfo database";
  const char* lines = std::getenv("LINES");
  const char* columns = std::getenv("COLUMNS");
  if (lines != nullptr || columns != nullptr) {
    return "curses cannot set up a screen of LINES=" + (lines ? shownArgument(lines) : "(unset)") +
           " COLUMNS=" + (columns ? shownArgument(columns) : "(unset)") +
           "; unset them or give real sizes";
  }
  return "curses cannot set up this terminal of type '" + shownArgument(name) + "'";
}

std::string capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// A parameterised capability filled in; empty when the terminal lacks it.
std::string withParameters(const std::string& pattern, int first, int second = 0) {
  if (pattern.empty()) return {};
  const char* filled = tiparm(pattern.c_str(), first, second);
  return filled != nullptr ? sendable(filled) : "";
}

std::string trueColourCode(int layer, Rgb colour) {
  return "\x1b[" + std::to_string(layer) + ";2;" + std::to_string(colour.red) + ";" +
         std::to_string(colour.green) + ";" + std::to_string(colour.blue) + "m";
}

}  // namespace

struct CursesTerminal::Session {
  SCREEN* screen = nullptr;
  WINDOW* keyboard = nullptr;  // a pad: reading keys from it never makes curses draw
  std::FILE* input = nullptr;
  std::FILE* output = nullptr;
  std::optional<termios> modes;  // as the program found them
  bool givenBack = false;        // by giveBackAtOnce, so curses must not write any more

  ~Session() {
    if (keyboard != nullptr) delwin(keyboard);
    if (screen == nullptr) return;
    set_term(screen);
    if (givenBack) {
      endCursesSilently();
    } else {
      // Without an alternate screen the picture and its colours would stay behind.
      if (capability("smcup").empty()) putp((capability("sgr0") + capability("clear")).c_str());
      endwin();
    }
    delscreen(screen);
  }

  // Curses' own shutdown writes and drains the terminal, which blocks while the terminal holds
  // its output; what it would write has been written already, so it goes nowhere.
  void endCursesSilently() const {
    const int descriptor = fileno(output);
    const int kept = dup(descriptor);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (kept >= 0 && nowhere >= 0) dup2(nowhere, descriptor);
    endwin();
    if (kept >= 0 && nowhere >= 0) dup2(kept, descriptor);
    if (nowhere >= 0) close(nowhere);
    if (kept >= 0) close(kept);
  }
};

std::unique_ptr<CursesTerminal> CursesTerminal::open(std::FILE* input, std::FILE* output,
                                                     const char* type, std::string& error) {
  auto session = std::make_unique<Session>();
  session->input = input;
  session->output = output;
  if (termios modes{}; tcgetattr(fileno(output), &modes) == 0) session->modes = modes;
  session->screen = newterm(type, output, input);
  if (session->screen == nullptr) {
    error = whyCursesCannotStart(type, fileno(output));
    return nullptr;
  }
  set_term(session->screen);
  if (capability("cup").empty()) {
    error = "this terminal cannot move its cursor to a given place";
    return nullptr;
  }
  cbreak();  // keys one by one; Ctrl+C still interrupts
  noecho();
  nonl();
  takeFlowControlKeys(fileno(output));
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(EscapeDelayMs);
  session->keyboard = newpad(1, 1);
  if (session->keyboard == nullptr) {
    error = "curses cannot make a window for the keyboard";
    return nullptr;
  }
  keypad(session->keyboard, TRUE);
  meta(session->keyboard, TRUE);
  nodelay(session->keyboard, TRUE);
  curs_set(0);
  refresh();  // the alternate screen, blank, before the first picture
  return std::unique_ptr<CursesTerminal>(new CursesTerminal(std::move(session)));
}

CursesTerminal::CursesTerminal(std::unique_ptr<Session> session) : session_(std::move(session)) {}

CursesTerminal::~CursesTerminal() = default;

bool CursesTerminal::readKeys(KeyQueue& keys, std::size_t most) {
  const std::size_t limit = keys.size() + most;
  while (keys.size() < limit && !quitRequested_) {
    wint_t character = 0;
    const int result = wget_wch(session_->keyboard, &character);
    if (result == ERR) {
      // Curses has waited its Escape delay for more: what began is no key's sequence.
      if (afterEscape_) giveBackEscaped(keys);
      return false;
    }
    if (result == KEY_CODE_YES) {
      takeCode(static_cast<int>(character), keys);
    } else {
      takeCharacter(character, keys);
    }
  }
  return !quitRequested_;
}

void CursesTerminal::takeCode(int code, KeyQueue& keys) {
  if (afterEscape_) {
    // Escape at once before a key curses knows is Alt with that key, which has no text.
    if (afterEscape_->empty()) {
      afterEscape_.reset();
      return;
    }
    giveBackEscaped(keys);
  }
  if (code == KEY_F(12)) {
    ++pictureRequests_;
  } else if (auto key = keyFromCode(code)) {
    keys.push_back(std::move(*key));
  }
}

void CursesTerminal::takeCharacter(wint_t character, KeyQueue& keys) {
  // With Alt too: whatever began before it is left unread with the rest.
  if (character == QuitCharacter) {
    quitRequested_ = true;
    afterEscape_.reset();
    return;
  }
  if (!afterEscape_) {
    if (character == 0x1b) {
      afterEscape_.emplace();
    } else if (auto key = keyFromCharacter(character)) {
      keys.push_back(std::move(*key));
    }
    return;
  }
  // A sequence that curses does not know comes as its bytes after the Escape.
  std::string& sequence = *afterEscape_;
  const bool ascii = character <= 0x7F;
  if (ascii) sequence.push_back(static_cast<char>(character));
  switch (ascii ? posix::sequenceProgress(sequence) : posix::SequenceProgress::Broken) {
    case posix::SequenceProgress::Unfinished:
      return;
    case posix::SequenceProgress::Complete:
      if (auto key = posix::sequenceKey(sequence)) keys.push_back(std::move(*key));
      afterEscape_.reset();
      return;
    case posix::SequenceProgress::Broken:
      if (ascii) sequence.pop_back();
      if (sequence.empty()) {
        if (auto alt = altKey(character)) {
          afterEscape_.reset();
          keys.push_back(std::move(*alt));
          return;
        }
      }
      giveBackEscaped(keys);
      takeCharacter(character, keys);
      return;
  }
}

void CursesTerminal::giveBackEscaped(KeyQueue& keys) {
  const std::string typed = std::exchange(afterEscape_, std::nullopt).value_or("");
  if (typed.size() == 1) {
    if (auto alt = altKey(static_cast<unsigned char>(typed[0]))) {
      keys.push_back(std::move(*alt));
      return;
    }
  }
  keys.push_back(KeyText::Escape);
  for (const char value : typed) {
    if (auto key = keyFromCharacter(static_cast<unsigned char>(value))) {
      keys.push_back(std::move(*key));
    }
  }
}

int CursesTerminal::takePictureRequests() {
  return std::exchange(pictureRequests_, 0);
}

int CursesTerminal::inputDescriptor() const {
  return fileno(session_->input);
}
int CursesTerminal::outputDescriptor() const {
  return fileno(session_->output);
}

TerminalSize CursesTerminal::size() const {
  winsize window{};
  if (ioctl(outputDescriptor(), TIOCGWINSZ, &window) == 0 && window.ws_col > 0 &&
      window.ws_row > 0) {
    return {window.ws_col, window.ws_row};
  }
  return {COLS, LINES};
}

void CursesTerminal::resize(const TerminalSize& size) {
  resize_term(size.rows, size.columns);
}

int CursesTerminal::colourCount() const {
  return tigetnum("colors");
}

TerminalControls CursesTerminal::controls(ColourDepth depth, bool blockCharacters) const {
  TerminalControls controls;
  const std::string moveCapability = capability("cup");
  controls.moveTo = [moveCapability](int column, int row) -> std::string {
    return withParameters(moveCapability, row, column);
  };
  if (depth == ColourDepth::TrueColour) {
    controls.foreground = [](Rgb colour) { return trueColourCode(38, colour); };
    controls.background = [](Rgb colour) { return trueColourCode(48, colour); };
  } else {
    const auto nearest =
        depth == ColourDepth::Indexed256 ? nearestIndexedColour : nearestBasicColour;
    const std::string foreground = capability("setaf");
    const std::string background = capability("setab");
    controls.foreground = [foreground, nearest](Rgb colour) {
      return withParameters(foreground, nearest(colour));
    };
    controls.background = [background, nearest](Rgb colour) {
      return withParameters(background, nearest(colour));
    };
  }
  controls.blockCharacters = blockCharacters;
  return controls;
}

std::string CursesTerminal::clearSequence() const {
  return sendable(capability("sgr0") + capability("clear"));
}

std::string CursesTerminal::restoreSequence() const {
  const std::string leave = capability("rmcup");
  // Without an alternate screen to leave, the picture is cleared instead.
  const std::string screen = leave.empty() ? capability("clear") : leave;
  return sendable(capability("sgr0") + capability("cnorm") + capability("rmkx") + screen);
}

bool CursesTerminal::understandsSizeRequests() const {
  return std::string_view(termname()).starts_with("xterm");
}

void CursesTerminal::giveBackAtOnce() {
  const int descriptor = outputDescriptor();
  posix::releaseHeldOutput(descriptor);
  posix::writeWithoutWaiting(descriptor, restoreSequence());
  if (session_->modes) tcsetattr(descriptor, TCSANOW, &*session_->modes);
  session_->givenBack = true;
}

}  // namespace zeltivor::terminal
