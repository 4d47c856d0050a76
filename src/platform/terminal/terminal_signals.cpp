#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace zeltivor::terminal {

namespace {

constexpr std::array<int, 5> EventSignals{SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT};
constexpr std::array<int, 6> CrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};

// What the handlers use; they may touch nothing else.
struct HandlerState {
  volatile sig_atomic_t wakeWrite = -1;
  volatile sig_atomic_t stopArrived = 0;
  int terminal = -1;
  bool haveModes = false;
  termios modes{};
  std::array<char, 512> restore{};
  std::size_t restoreLength = 0;
};
HandlerState handlerState;

std::array<struct sigaction, EventSignals.size()> previousEvent{};
std::array<struct sigaction, CrashSignals.size()> previousCrash{};

bool stopsTheRun(int signal) {
  return signal == SIGINT || signal == SIGTERM || signal == SIGHUP;
}

void onEventSignal(int signal) {
  const int savedErrno = errno;
  if (stopsTheRun(signal)) handlerState.stopArrived = 1;
  const auto byte = static_cast<unsigned char>(signal);
  // A full pipe already holds a wake-up; a lost byte of a repeated signal changes nothing.
  [[maybe_unused]] const ssize_t written = write(handlerState.wakeWrite, &byte, 1);
  errno = savedErrno;
}

void onCrashSignal(int signal) {
  if (handlerState.terminal >= 0) {
    [[maybe_unused]] const ssize_t written =
        write(handlerState.terminal, handlerState.restore.data(), handlerState.restoreLength);
    if (handlerState.haveModes) tcsetattr(handlerState.terminal, TCSANOW, &handlerState.modes);
  }
  // The handler was reset on entry: the signal now does what it would have done.
  raise(signal);
}

void install(int signal, void (*handler)(int), int flags, struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, &previous);
}

}  // namespace

TerminalSignals::TerminalSignals(int terminalDescriptor) {
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot make a pipe for signals");
  }
  handlerState.wakeWrite = pipe_[1];
  handlerState.terminal = terminalDescriptor;
  handlerState.haveModes = tcgetattr(terminalDescriptor, &handlerState.modes) == 0;
  handlerState.restoreLength = 0;
  handlerState.stopArrived = 0;
  // No SA_RESTART: a write blocked on a held terminal has to come back and see the signal.
  for (std::size_t i = 0; i < EventSignals.size(); ++i) {
    install(EventSignals[i], onEventSignal, 0, previousEvent[i]);
  }
  for (std::size_t i = 0; i < CrashSignals.size(); ++i) {
    install(CrashSignals[i], onCrashSignal, SA_RESETHAND | SA_NODEFER, previousCrash[i]);
  }
}

TerminalSignals::~TerminalSignals() {
  for (std::size_t i = 0; i < CrashSignals.size(); ++i) {
    sigaction(CrashSignals[i], &previousCrash[i], nullptr);
  }
  for (std::size_t i = 0; i < EventSignals.size(); ++i) {
    sigaction(EventSignals[i], &previousEvent[i], nullptr);
  }
  handlerState.wakeWrite = -1;
  handlerState.terminal = -1;
  close(pipe_[0]);
  close(pipe_[1]);
}

void TerminalSignals::armCrashRestore(std::string_view restore) {
  const std::size_t length = std::min(restore.size(), handlerState.restore.size());
  handlerState.restoreLength = 0;  // never half-copied bytes, should a crash come now
  std::memcpy(handlerState.restore.data(), restore.data(), length);
  handlerState.restoreLength = length;
}

bool TerminalSignals::stopArrived() const {
  return handlerState.stopArrived != 0;
}

TerminalSignals::Arrived TerminalSignals::take() {
  Arrived arrived;
  unsigned char signals[64];
  ssize_t count;
  while ((count = read(pipe_[0], signals, sizeof signals)) > 0) {
    for (ssize_t i = 0; i < count; ++i) {
      const int signal = signals[i];
      if (signal == SIGWINCH) {
        arrived.resized = true;
      } else if (signal == SIGCONT) {
        arrived.resumed = true;
      } else if (stopsTheRun(signal) && !arrived.stop) {
        arrived.stop = signal;
      }
    }
  }
  return arrived;
}

}  // namespace zeltivor::terminal
