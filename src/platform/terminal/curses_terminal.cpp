#include "platform/terminal/curses_terminal.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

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

// A typed character. Enter arrives as a carriage return (curses translation is off); the DEL
// that most terminals send for Backspace becomes Backspace; Ctrl+@ gives what it gave on the
// PC. Characters beyond Latin-1 have no single-byte text and come as "?".
Key keyFromCharacter(wint_t character) {
  if (character == 0) return extendedKey(3);
  if (character == 127) return KeyText::Backspace;
  if (character <= 0xFF) return ordinaryKey(static_cast<char>(character));
  return ordinaryKey('?');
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
  return filled != nullptr ? filled : "";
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

  ~Session() {
    if (keyboard != nullptr) delwin(keyboard);
    if (screen != nullptr) {
      set_term(screen);
      endwin();
      delscreen(screen);
    }
  }
};

std::unique_ptr<CursesTerminal> CursesTerminal::open(std::FILE* input, std::FILE* output,
                                                     const char* type, std::string& error) {
  auto session = std::make_unique<Session>();
  session->input = input;
  session->output = output;
  session->screen = newterm(type, output, input);
  if (session->screen == nullptr) {
    const char* name = type != nullptr ? type : std::getenv("TERM");
    error = std::string("curses knows no terminal of type '") + (name ? name : "") + "'";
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

void CursesTerminal::readKeys(KeyQueue& keys) {
  for (;;) {
    wint_t character = 0;
    const int result = wget_wch(session_->keyboard, &character);
    if (result == ERR) return;
    if (result == KEY_CODE_YES) {
      if (auto key = keyFromCode(static_cast<int>(character))) keys.push_back(std::move(*key));
    } else {
      keys.push_back(keyFromCharacter(character));
    }
  }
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
  return capability("sgr0") + capability("clear");
}

std::string CursesTerminal::restoreSequence() const {
  return capability("sgr0") + capability("cnorm") + capability("rmkx") + capability("rmcup");
}

}  // namespace zeltivor::terminal
