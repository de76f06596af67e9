// A few threads kept for one writer, which share out the parts of a job with
// the thread that asks for it and return when every part is done.
#include "host/threads/work_crew.h"

#include "host/threads/stop_signals.h"

namespace lumet {

WorkCrew::WorkCrew(int helpers) {
  // The helpers write files' texts: the signals that stop a run go elsewhere.
  StopSignalsHeld held;
  for (int i = 0; i < helpers; ++i) threads_.emplace_back([this] { Serve(); });
}

WorkCrew::~WorkCrew() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  started_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkCrew::Run(int parts, void (*work)(void* context, int part), void* context) {
  std::unique_lock<std::mutex> lock(mutex_);
  work_ = work;
  context_ = context;
  parts_ = parts;
  next_ = 0;
  done_ = 0;
  ++job_;
  started_.notify_all();
  DoParts(lock);
  finished_.wait(lock, [this] { return done_ == parts_; });
}

void WorkCrew::DoParts(std::unique_lock<std::mutex>& lock) {
  while (next_ < parts_) {
    const int part = next_++;
    lock.unlock();
    work_(context_, part);
    lock.lock();
    if (++done_ == parts_) finished_.notify_all();
  }
}

void WorkCrew::Serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  uint64_t seen = 0;
  for (;;) {
    started_.wait(lock, [&] { return stopping_ || job_ != seen; });
    if (stopping_) return;
    seen = job_;
    DoParts(lock);
  }
}

}  // namespace lumet
