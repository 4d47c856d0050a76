#pragma once

#include <cstdio>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>

#include "platform/terminal/frame_writer.h"
#include "platform/terminal/terminal_colours.h"
#include "services/keys.h"

namespace zeltivor::terminal {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// A terminal driven through curses: put into the modes a game needs (keys one by one without
// echo, no cursor, the alternate screen) and its keys decoded through its terminfo entry.
// Curses never draws here; the picture goes out through the controls below.
class CursesTerminal {
 public:
  // Takes over the terminal on these streams; nullptr, with the reason, when curses cannot.
  // The type is that of $TERM when none is given.
  static std::unique_ptr<CursesTerminal> open(std::FILE* input, std::FILE* output, const char* type,
                                              std::string& error);
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;
  // Gives the terminal back in the modes it had.
  ~CursesTerminal();

  // Appends the keys waiting, without blocking, at most `most` of them; true when it stopped
  // there, with more perhaps waiting, in curses or the terminal. A lone Escape counts once a short
  // delay has passed without the rest of a key sequence; Escape with a character at once is Alt and
  // that character. The sequence of a key the PC keyboard lacks (Ctrl+Right, Shift+F1 ...) gives
  // none, whether curses knows it or not. F12 is no key of the game: it asks for the picture to
  // be saved. Nor is Ctrl+Q, which quits: reading stops there, false returned.
  bool readKeys(KeyQueue& keys, std::size_t most);
  // Whether Ctrl+Q was pressed.
  bool quitRequested() const { return quitRequested_; }
  // How many times F12 was pressed since the last call.
  int takePictureRequests();

  int inputDescriptor() const;
  int outputDescriptor() const;
  TerminalSize size() const;
  // Tells curses the new size after the terminal has been resized.
  void resize(const TerminalSize& size);

  // The number of colours the terminfo entry claims.
  int colourCount() const;
  TerminalControls controls(ColourDepth depth, bool blockCharacters) const;
  // Default colours and a blank screen.
  std::string clearSequence() const;
  // Default colours, the cursor shown, the keypad and the alternate screen left (or, without
  // one, the screen cleared): what a crash handler writes when there is no time for curses.
  std::string restoreSequence() const;
  // Whether the terminal takes xterm's request to change its size.
  bool understandsSizeRequests() const;
  // Gives the terminal back without waiting on it, for a run stopped by a signal or a lost
  // terminal: what a terminal holding its output (Ctrl+S) cannot take is dropped.
  void giveBackAtOnce();

 private:
  struct Session;
  explicit CursesTerminal(std::unique_ptr<Session> session);
  void takeCode(int code, KeyQueue& keys);
  void takeCharacter(wint_t character, KeyQueue& keys);
  // What followed the Escape, as the keys typed.
  void giveBackEscaped(KeyQueue& keys);

  std::unique_ptr<Session> session_;
  int pictureRequests_ = 0;
  bool quitRequested_ = false;
  // The characters after an Escape that curses gave as a character, while they may still be a
  // sequence; kept from one read to the next.
  std::optional<std::string> afterEscape_;
};

}  // namespace zeltivor::terminal
