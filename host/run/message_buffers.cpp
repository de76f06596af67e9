// Room for large messages that the ZeroMQ I/O thread gives back once it sent
// them, kept for the next: a block's samples then cost no fresh memory pages.
#include "host/run/message_buffers.h"

#include <new>

namespace lumet {

namespace {

// Buffers grow in steps of this size, so blocks of slightly different rows share them.
constexpr size_t Step = size_t(64) << 10;
// Buffers kept at most; more given back at once are freed.
constexpr size_t MostKept = 32;

}  // namespace

MessageBuffers::~MessageBuffers() {
  for (Header* header : kept_) ::operator delete(header);
}

float* MessageBuffers::Take(size_t bytes) {
  Header* header = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (!kept_.empty()) {
      header = kept_.back();
      kept_.pop_back();
    }
  }
  if (header != nullptr && header->capacity < bytes) {
    ::operator delete(header);
    header = nullptr;
  }
  if (header == nullptr) {
    const size_t capacity = (bytes + Step - 1) / Step * Step;
    header = static_cast<Header*>(::operator new(sizeof(Header) + capacity));
    header->capacity = capacity;
  }
  return reinterpret_cast<float*>(header + 1);
}

void MessageBuffers::GiveBack(void* data, void* hint) {
  auto* buffers = static_cast<MessageBuffers*>(hint);
  Header* header = static_cast<Header*>(data) - 1;
  {
    std::lock_guard lock(buffers->mutex_);
    if (buffers->kept_.size() < MostKept) {
      buffers->kept_.push_back(header);
      return;
    }
  }
  ::operator delete(header);
}

}  // namespace lumet
