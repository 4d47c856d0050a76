#pragma once

#include <optional>
#include <string_view>

namespace zeltivor::posix {

// Drops what the terminal has not shown yet and lets its output flow again after Ctrl+S, so
// that the bytes that give the terminal back can reach it. Safe inside a signal handler.
void releaseHeldOutput(int descriptor);

// Writes what it can to the terminal at once, waiting at most a moment for one held with
// Ctrl+S; the rest is dropped. Safe inside a signal handler.
void writeWithoutWaiting(int descriptor, std::string_view bytes);

// The signals a terminal program must answer, turned into events a poll loop can wait for:
// Ctrl+C, SIGTERM and SIGHUP stop the run, SIGWINCH says the terminal was resized, SIGCONT that
// it was given back after a suspension. Any other signal that would end the program (a crash,
// Ctrl+\, SIGPIPE, SIGUSR1 ...) puts the terminal back as it was (with what armCrashRestore was
// given) before it takes its course: to the handler it had before, or to its default action.
// One instance at a time; installed before curses, so that curses keeps its hands off them.
class TerminalSignals {
 public:
  explicit TerminalSignals(int terminalDescriptor);
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;
  // The previous handlers back.
  ~TerminalSignals();

  // The bytes a crash handler writes to the terminal; the terminal's modes as they were when
  // this was made are restored too.
  void armCrashRestore(std::string_view restore);

  // Readable whenever a signal has arrived that take() has not yet reported.
  int wakeDescriptor() const { return pipe_[0]; }

  struct Arrived {
    std::optional<int> stop;  // the signal that asks the run to end
    bool resized = false;
    bool resumed = false;
  };
  // Whether a signal that stops the run has arrived, reported by take() or not.
  bool stopArrived() const;
  // Everything that arrived since the last call.
  Arrived take();

 private:
  int pipe_[2] = {-1, -1};
};

}  // namespace zeltivor::posix
