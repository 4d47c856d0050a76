#include "platform/posix/terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace zeltivor::posix {

namespace {

constexpr std::array<int, 5> EventSignals{SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT};
// Every other signal whose default action ends the program: the terminal is given back first.
constexpr std::array<int, 16> FatalSignals{SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,   SIGABRT, SIGTRAP,
                                           SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,  SIGPIPE, SIGXCPU,
                                           SIGXFSZ, SIGSYS,  SIGPROF, SIGVTALRM};
// How long a dying program waits for a terminal that holds its output (Ctrl+S).
constexpr int FinalWriteWaitMs = 100;

// What the handlers use; they may touch nothing else. The crash restore is published through
// atomics, set after what they guard: a handler that finds the descriptor, the modes flag or
// the length set finds the modes and the bytes complete.
struct HandlerState {
  volatile sig_atomic_t wakeWrite = -1;
  volatile sig_atomic_t stopArrived = 0;
  std::atomic<int> terminal{-1};
  std::atomic<bool> haveModes{false};
  termios modes{};
  std::array<char, 512> restore{};
  std::atomic<std::size_t> restoreLength{0};
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<std::size_t>::is_always_lock_free,
              "a signal handler may only use lock-free atomics");
HandlerState handlerState;

std::array<struct sigaction, EventSignals.size()> previousEvent{};
std::array<struct sigaction, FatalSignals.size()> previousFatal{};

bool stopsTheRun(int signal) {
  return signal == SIGINT || signal == SIGTERM || signal == SIGHUP;
}

}  // namespace

// Only async-signal-safe calls, as in what follows: a fatal signal's handler uses them too.
void releaseHeldOutput(int descriptor) {
  tcflush(descriptor, TCOFLUSH);
  // Output held by Ctrl+S flows again when the terminal stops taking Ctrl+S and Ctrl+Q, and
  // only then; the modes put back afterwards do not hold it again.
  termios modes{};
  if (tcgetattr(descriptor, &modes) == 0 && (modes.c_iflag & IXON) != 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(descriptor, TCSANOW, &modes);
  }
}

// The descriptor is made
// non-blocking for the write alone, since the shell shares it.
void writeWithoutWaiting(int descriptor, std::string_view bytes) {
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0) return;
  fcntl(descriptor, F_SETFL, flags | O_NONBLOCK);
  std::size_t sent = 0;
  int waits = 0;
  while (sent < bytes.size()) {
    const ssize_t written = write(descriptor, bytes.data() + sent, bytes.size() - sent);
    if (written > 0) {
      sent += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EAGAIN && waits++ < 1) {
      pollfd output{descriptor, POLLOUT, 0};
      poll(&output, 1, FinalWriteWaitMs);
    } else if (!(written < 0 && errno == EINTR)) {
      break;
    }
  }
  fcntl(descriptor, F_SETFL, flags);
}

namespace {

void onEventSignal(int signal) {
  const int savedErrno = errno;
  if (stopsTheRun(signal)) handlerState.stopArrived = 1;
  const auto byte = static_cast<unsigned char>(signal);
  // A full pipe already holds a wake-up; a lost byte of a repeated signal changes nothing.
  [[maybe_unused]] const ssize_t written = write(handlerState.wakeWrite, &byte, 1);
  errno = savedErrno;
}

// Hands a fatal signal to whoever had it before: their handler (a sanitizer's report, say),
// with the signal's details where they asked for them, or else the default action.
void passOn(int signal, siginfo_t* info, void* context) {
  const auto at = std::find(FatalSignals.begin(), FatalSignals.end(), signal);
  const struct sigaction& previous = previousFatal[at - FatalSignals.begin()];
  sigaction(signal, &previous, nullptr);
  if ((previous.sa_flags & SA_SIGINFO) != 0) {
    previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler != SIG_DFL) {
    previous.sa_handler(signal);
  } else {
    raise(signal);
  }
}

void onFatalSignal(int signal, siginfo_t* info, void* context) {
  if (const int terminal = handlerState.terminal; terminal >= 0) {
    releaseHeldOutput(terminal);
    writeWithoutWaiting(terminal, {handlerState.restore.data(), handlerState.restoreLength});
    if (handlerState.haveModes) tcsetattr(terminal, TCSANOW, &handlerState.modes);
  }
  passOn(signal, info, context);
}

struct sigaction eventAction() {
  struct sigaction action {};
  action.sa_handler = onEventSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a write blocked on a held terminal has to come back and see the signal.
  action.sa_flags = 0;
  return action;
}

struct sigaction fatalAction() {
  struct sigaction action {};
  action.sa_sigaction = onFatalSignal;
  sigemptyset(&action.sa_mask);
  // Reset on entry: a fault inside the handler ends the program instead of calling it again.
  action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_NODEFER;
  return action;
}

bool isIgnored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

TerminalSignals::TerminalSignals(int terminalDescriptor) {
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot make a pipe for signals");
  }
  handlerState.wakeWrite = pipe_[1];
  handlerState.restoreLength = 0;
  handlerState.haveModes = tcgetattr(terminalDescriptor, &handlerState.modes) == 0;
  handlerState.terminal = terminalDescriptor;
  handlerState.stopArrived = 0;
  const struct sigaction onEvent = eventAction();
  for (std::size_t i = 0; i < EventSignals.size(); ++i) {
    sigaction(EventSignals[i], &onEvent, &previousEvent[i]);
  }
  // A signal ignored by whoever started the program (nohup, a shell's trap) stays ignored.
  const struct sigaction onFatal = fatalAction();
  for (std::size_t i = 0; i < FatalSignals.size(); ++i) {
    sigaction(FatalSignals[i], nullptr, &previousFatal[i]);
    if (!isIgnored(previousFatal[i])) sigaction(FatalSignals[i], &onFatal, nullptr);
  }
}

TerminalSignals::~TerminalSignals() {
  for (std::size_t i = 0; i < FatalSignals.size(); ++i) {
    sigaction(FatalSignals[i], &previousFatal[i], nullptr);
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

}  // namespace zeltivor::posix
