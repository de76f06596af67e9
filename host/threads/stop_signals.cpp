// The signals that stop a lumet command, and the ways they act.
#include "host/threads/stop_signals.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace lumet {

namespace {

// Stop signals become a polled flag, an immediate exit or a delay, depending on which object is
// alive. The first two swap in a handler through Install and put the saved dispositions back
// through Restore, while the third changes only the calling thread's signal mask. A handler
// receives just the signal number, so it shares file-level variables with the classes.
volatile std::sig_atomic_t stopSignal = 0;
bool stopSignalsLive = false;

void OnStopSignal(int signal) {
  if (stopSignal == 0) stopSignal = signal;
}

char exitMessage[512];
volatile std::sig_atomic_t exitMessageLength = 0;

void OnStopSignalExit(int signal) {
  // Only async-signal-safe calls are possible here, hence write and _exit, which runs no
  // destructors or atexit handlers. SIGINT (2) gives status 130.
  if (exitMessageLength > 0) (void)!write(STDOUT_FILENO, exitMessage, size_t(exitMessageLength));
  _exit(128 + signal);
}

// Installs handler for every stop signal that is not ignored, keeping the
// dispositions it replaces in previous.
void Install(void (*handler)(int), int flags, struct sigaction (&previous)[StopSignalCount]) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  for (int i = 0; i < StopSignalCount; ++i) {
    // Queried first, so that an ignored signal is never caught, even briefly.
    sigaction(StopSignalNumbers[i], nullptr, &previous[i]);
    if (previous[i].sa_handler != SIG_IGN) sigaction(StopSignalNumbers[i], &action, nullptr);
  }
}

void Restore(const struct sigaction (&previous)[StopSignalCount]) {
  for (int i = 0; i < StopSignalCount; ++i) sigaction(StopSignalNumbers[i], &previous[i], nullptr);
}

}  // namespace

StopSignals::StopSignals() {
  // Cleared before Install, so a signal caught from then on is not erased. The value outlives the
  // object, until the next one is constructed.
  stopSignal = 0;
  stopSignalsLive = true;
  // SA_RESTART resumes restartable system calls after the handler, so a run notices the signal by
  // polling.
  Install(OnStopSignal, SA_RESTART, previous_);
}

StopSignals::~StopSignals() {
  Restore(previous_);
  stopSignalsLive = false;
}

int StopSignals::Received() { return stopSignal; }

const volatile std::sig_atomic_t* StopSignals::Flag() { return stopSignalsLive ? &stopSignal : nullptr; }

StopSignalsExit::StopSignalsExit(const std::string& message) {
  // The message must be in place before the handler that writes it.
  SetMessage(message);
  Install(OnStopSignalExit, 0, previous_);
}

StopSignalsExit::~StopSignalsExit() { Restore(previous_); }

void StopSignalsExit::SetMessage(const std::string& message) {
  // The handler sees no message or a whole one, never one being copied.
  exitMessageLength = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  // Longer messages are cut to 512 bytes; no terminator is needed, since the length is kept.
  const size_t length = std::min(message.size(), sizeof exitMessage);
  std::memcpy(exitMessage, message.data(), length);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  exitMessageLength = std::sig_atomic_t(length);
}

StopSignalsHeld::StopSignalsHeld() {
  sigset_t stops;
  sigemptyset(&stops);
  for (int signal : StopSignalNumbers) sigaddset(&stops, signal);
  pthread_sigmask(SIG_BLOCK, &stops, &saved_);
}

// Restoring the saved mask, rather than unblocking, keeps an outer hold in force when holds nest.
StopSignalsHeld::~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

std::string SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "signal " + std::to_string(signal);
  }
}

}  // namespace lumet
