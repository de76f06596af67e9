// The stop signals as a flag, as an exit at once and held off, each leaving
// an ignored signal ignored and the previous handlers as they were.
#include "host/threads/stop_signals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace lumet {
namespace {

void (*HandlerOf(int signal))(int) {
  struct sigaction now {};
  sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

TEST(StopSignalsTest, EachIsCaughtAsAFlagAndTheHandlerRestoredAfterwards) {
  for (int signal : StopSignalNumbers) {
    {
      StopSignals signals;
      ASSERT_NE(StopSignals::Flag(), nullptr);
      EXPECT_EQ(StopSignals::Received(), 0);
      std::raise(signal);
      std::raise(SIGTERM);  // the first one counts
      EXPECT_EQ(*StopSignals::Flag(), signal);
      EXPECT_EQ(StopSignals::Received(), signal);
    }
    EXPECT_EQ(StopSignals::Flag(), nullptr);
    EXPECT_EQ(HandlerOf(signal), SIG_DFL) << SignalName(signal);
  }
}

TEST(StopSignalsTest, ASignalIgnoredBeforeStaysIgnored) {
  for (int signal : StopSignalNumbers) {
    std::signal(signal, SIG_IGN);
    {
      StopSignals signals;
      EXPECT_EQ(HandlerOf(signal), SIG_IGN) << SignalName(signal);
      std::raise(signal);
      EXPECT_EQ(StopSignals::Received(), 0) << SignalName(signal);
    }
    {
      StopSignalsExit exits("stopped\n");
      EXPECT_EQ(HandlerOf(signal), SIG_IGN) << SignalName(signal);
    }
    EXPECT_EQ(HandlerOf(signal), SIG_IGN) << SignalName(signal);
    std::signal(signal, SIG_DFL);
  }
}

TEST(StopSignalsTest, HeldSignalsArriveWhenTheHoldEnds) {
  StopSignals signals;
  {
    StopSignalsHeld held;
    std::raise(SIGHUP);
    EXPECT_EQ(StopSignals::Received(), 0);
  }
  EXPECT_EQ(StopSignals::Received(), SIGHUP);
}

// A child that installs the exit handlers, writes its message to a pipe
// standing for standard output, and is sent signal: its exit status and text.
std::pair<int, std::string> ExitOnSignal(int signal, bool held) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {-1, ""};
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    StopSignalsExit exits("first\n");
    if (held) {
      StopSignalsHeld hold;
      std::raise(signal);
      StopSignalsExit::SetMessage("second\n");
    } else {
      std::raise(signal);
    }
    _exit(0);
  }
  close(pipeEnds[1]);
  std::string text;
  char buffer[64];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST(StopSignalsTest, AnExitAtOnceSaysItsMessageAndAnswers128PlusTheSignal) {
  for (int signal : StopSignalNumbers) {
    EXPECT_EQ(ExitOnSignal(signal, false), std::make_pair(128 + signal, std::string("first\n"))) << SignalName(signal);
    // Held, it comes once the hold ends, with the message set meanwhile.
    EXPECT_EQ(ExitOnSignal(signal, true), std::make_pair(128 + signal, std::string("second\n"))) << SignalName(signal);
  }
}

}  // namespace
}  // namespace lumet
