// Threads that write a recording's files take none of the signals that stop
// a run: those reach the sampling thread, which polls for them.
#pragma once

#include <signal.h>

namespace lumet {

// While one lives, the calling thread takes none of the signals that stop a
// run; a thread started meanwhile keeps that mask, so such a signal always
// reaches the sampling thread, which polls for it, and never interrupts a
// write. Signals a write itself raises (SIGPIPE) still reach the writer.
class StopSignalsHeld {
 public:
  StopSignalsHeld() {
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, signal);
    pthread_sigmask(SIG_BLOCK, &stops, &saved_);
  }
  ~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace lumet
