// A few threads kept for one writer, which share out the parts of a job with
// the thread that asks for it and return when every part is done.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace lumet {

class WorkCrew {
 public:
  // Starts helpers threads (none: Run does every part itself).
  explicit WorkCrew(int helpers);
  ~WorkCrew();  // stops and joins the helpers
  WorkCrew(const WorkCrew&) = delete;
  WorkCrew& operator=(const WorkCrew&) = delete;

  int Helpers() const { return int(threads_.size()); }

  // Calls work(context, part) once for each part from 0 to parts − 1, on the
  // helpers and on the calling thread, and returns when all have returned.
  // work must not throw.
  void Run(int parts, void (*work)(void* context, int part), void* context);

 private:
  void Serve();
  // Does parts until none is left; the lock is held on entry and on return.
  void DoParts(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable started_;   // a job was handed out, or the crew is stopping
  std::condition_variable finished_;  // the job's last part is done
  uint64_t job_ = 0;                  // counts the jobs handed out
  int parts_ = 0;
  int next_ = 0;  // the next part not yet taken
  int done_ = 0;  // parts done
  void (*work_)(void*, int) = nullptr;
  void* context_ = nullptr;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace lumet
