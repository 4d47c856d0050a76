#pragma once

#include <termios.h>

#include <optional>

namespace zeltivor::text {

// A terminal on the descriptor sends each key as it is pressed, unechoed, Ctrl+S and Ctrl+Q
// among them (not taken for flow control), for as long as this lives; Ctrl+C still interrupts.
// Input from a pipe is left alone.
class KeysOneByOne {
 public:
  explicit KeysOneByOne(int descriptor);
  // The terminal's modes as they were.
  ~KeysOneByOne();
  KeysOneByOne(const KeysOneByOne&) = delete;
  KeysOneByOne& operator=(const KeysOneByOne&) = delete;

  // Sets the modes again after a suspension: the shell that took the terminal back (Ctrl+Z)
  // left its own modes there.
  void takeAgain() const;

 private:
  int descriptor_;
  std::optional<termios> original_;
};

}  // namespace zeltivor::text
