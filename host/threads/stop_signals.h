// The signals that stop a lumet command (SIGINT, SIGTERM, SIGHUP), listed once,
// and the three ways they act: a flag a run polls, an exit at once, held off.
#pragma once

#include <signal.h>

#include <csignal>
#include <string>

namespace lumet {

// The stop signals, in the order messages and tests name them.
inline constexpr int StopSignalNumbers[] = {SIGINT, SIGTERM, SIGHUP};
inline constexpr int StopSignalCount = int(sizeof StopSignalNumbers / sizeof StopSignalNumbers[0]);

// While one lives, each stop signal sets a flag instead of ending the process
// (the first one received is kept); the previous handlers come back when it
// ends. A stop signal that was ignored (nohup, a script's background job)
// stays ignored. One at a time.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The first signal received (0 for none).
  static int Received();
  // The flag a run polls (set from the handler); non-null while one lives.
  static const volatile std::sig_atomic_t* Flag();

 private:
  struct sigaction previous_[StopSignalCount];
};

// While one lives, a stop signal writes message to standard output and ends
// the process at once with 128 + its number: for a command whose files are
// only written while the signals are held (StopSignalsHeld), so that ending it
// anywhere else leaves every file as it was. Ignored signals stay ignored.
class StopSignalsExit {
 public:
  explicit StopSignalsExit(const std::string& message);
  ~StopSignalsExit();
  StopSignalsExit(const StopSignalsExit&) = delete;
  StopSignalsExit& operator=(const StopSignalsExit&) = delete;

  // A new message for the signals to come; call it while they are held.
  static void SetMessage(const std::string& message);

 private:
  struct sigaction previous_[StopSignalCount];
};

// While one lives, the calling thread takes none of the stop signals: they
// wait until it ends. A thread started meanwhile keeps that mask, so such a
// signal always reaches the sampling thread, which polls for it, and never
// interrupts a write; a file put in place meanwhile is never left half done.
// Signals a write itself raises (SIGPIPE) still arrive.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

// "SIGINT", "SIGTERM", "SIGHUP", or "signal N".
std::string SignalName(int signal);

}  // namespace lumet
