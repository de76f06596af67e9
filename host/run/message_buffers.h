// Room for large messages that the ZeroMQ I/O thread gives back once it sent
// them, kept for the next: a block's samples then cost no fresh memory pages.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace lumet {

class MessageBuffers {
 public:
  MessageBuffers() = default;
  // Every buffer taken must have been given back (the ZeroMQ context ended).
  ~MessageBuffers();
  MessageBuffers(const MessageBuffers&) = delete;
  MessageBuffers& operator=(const MessageBuffers&) = delete;

  // Room for at least bytes bytes, aligned for floats; any thread.
  float* Take(size_t bytes);
  // A ZeroMQ free function (zmq_msg_init_data): data is a buffer Take
  // answered, hint its MessageBuffers. Any thread.
  static void GiveBack(void* data, void* hint);

 private:
  struct alignas(16) Header {
    size_t capacity;
  };
  std::mutex mutex_;
  std::vector<Header*> kept_;  // given back, ready to be taken again
};

}  // namespace lumet
