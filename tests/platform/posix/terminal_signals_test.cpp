#include "platform/posix/terminal_signals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zeltivor::posix {
namespace {

TEST(TerminalSignalsTest, StopSignalsAreReportedOnceAndTheFirstCounts) {
  TerminalSignals signals(-1);
  EXPECT_FALSE(signals.stopArrived());
  std::raise(SIGTERM);
  std::raise(SIGINT);
  EXPECT_TRUE(signals.stopArrived());
  const TerminalSignals::Arrived arrived = signals.take();
  EXPECT_EQ(arrived.stop, SIGTERM);
  EXPECT_FALSE(arrived.resized);
  EXPECT_FALSE(signals.take().stop);
}

TEST(TerminalSignalsTest, HangUpStopsTheRun) {
  TerminalSignals signals(-1);
  std::raise(SIGHUP);
  EXPECT_EQ(signals.take().stop, SIGHUP);
}

TEST(TerminalSignalsTest, ResizeAndResumeAreEventsNotStops) {
  TerminalSignals signals(-1);
  std::raise(SIGWINCH);
  std::raise(SIGCONT);
  const TerminalSignals::Arrived arrived = signals.take();
  EXPECT_TRUE(arrived.resized);
  EXPECT_TRUE(arrived.resumed);
  EXPECT_FALSE(arrived.stop);
  EXPECT_FALSE(signals.stopArrived());
  const TerminalSignals::Arrived nothing = signals.take();
  EXPECT_FALSE(nothing.resized || nothing.resumed || nothing.stop);
}

TEST(TerminalSignalsTest, ThePreviousHandlersComeBack) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT, SIGSEGV, SIGABRT}) {
    struct sigaction before {};
    sigaction(signal, nullptr, &before);
    { TerminalSignals signals(-1); }
    struct sigaction after {};
    sigaction(signal, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "signal " << signal;
  }
}

std::string contentOf(std::FILE* file) {
  std::rewind(file);
  std::string content;
  for (int c; (c = std::fgetc(file)) != EOF;) content += static_cast<char>(c);
  return content;
}

// The child is forked, so it writes to the very file the parent reads afterwards.
TEST(TerminalSignalsDeathTest, ACrashWritesTheRestoreBytesBeforeItTakesItsCourse) {
  std::FILE* terminal = std::tmpfile();
  ASSERT_NE(terminal, nullptr);
  EXPECT_EXIT(
      {
        TerminalSignals signals(fileno(terminal));
        signals.armCrashRestore("<restored>");
        std::abort();
      },
      ::testing::KilledBySignal(SIGABRT), "");
  EXPECT_EQ(contentOf(terminal), "<restored>");
  std::fclose(terminal);
}

// Ctrl+\ and the other signals whose default ends the program give the terminal back first.
TEST(TerminalSignalsDeathTest, EveryEndingSignalWritesTheRestoreBytesAndKeepsItsStatus) {
  for (const int signal : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM,
                           SIGPROF, SIGSYS}) {
    std::FILE* terminal = std::tmpfile();
    ASSERT_NE(terminal, nullptr);
    EXPECT_EXIT(
        {
          TerminalSignals signals(fileno(terminal));
          signals.armCrashRestore("<restored>");
          std::raise(signal);
        },
        ::testing::KilledBySignal(signal), "")
        << "signal " << signal;
    EXPECT_EQ(contentOf(terminal), "<restored>") << "signal " << signal;
    std::fclose(terminal);
  }
}

// Exit statuses that tell which of the handlers installed before had the signal, and how.
constexpr int PlainHandlerRan = 40;
constexpr int DetailedHandlerRan = 41;
constexpr int DetailsWrong = 42;

void plainHandler(int) {
  _exit(PlainHandlerRan);
}

void detailedHandler(int signal, siginfo_t* info, void*) {
  const bool raisedHere = info != nullptr && info->si_signo == signal &&
                          info->si_code == SI_TKILL && info->si_pid == getpid();
  _exit(raisedHere ? DetailedHandlerRan : DetailsWrong);
}

// A crash handler installed before (a sanitizer's, say) still reports the crash, with the
// signal's details when it asked for them, once the terminal is given back.
TEST(TerminalSignalsDeathTest, ACrashReachesTheHandlerThatWasThereBefore) {
  struct Case {
    int flags;
    int exitStatus;
  };
  for (const Case& each : {Case{0, PlainHandlerRan}, Case{SA_SIGINFO, DetailedHandlerRan}}) {
    std::FILE* terminal = std::tmpfile();
    ASSERT_NE(terminal, nullptr);
    EXPECT_EXIT(
        {
          struct sigaction before {};
          if (each.flags == SA_SIGINFO) {
            before.sa_sigaction = detailedHandler;
          } else {
            before.sa_handler = plainHandler;
          }
          before.sa_flags = each.flags;
          sigaction(SIGSEGV, &before, nullptr);
          TerminalSignals signals(fileno(terminal));
          signals.armCrashRestore("<restored>");
          std::raise(SIGSEGV);
        },
        ::testing::ExitedWithCode(each.exitStatus), "");
    EXPECT_EQ(contentOf(terminal), "<restored>") << "flags " << each.flags;
    std::fclose(terminal);
  }
}

TEST(TerminalSignalsTest, ASignalIgnoredBeforeStaysIgnored) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  sigaction(SIGUSR1, &ignore, &before);
  {
    TerminalSignals signals(-1);
    struct sigaction during {};
    sigaction(SIGUSR1, nullptr, &during);
    EXPECT_EQ(during.sa_handler, SIG_IGN);
  }
  sigaction(SIGUSR1, &before, nullptr);
}

}  // namespace
}  // namespace zeltivor::posix
