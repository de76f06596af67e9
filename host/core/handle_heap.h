// Relocatable blocks for the host's handle services: a master pointer table,
// locking, a checking mode that moves and poisons unlocked blocks, injected
// allocation failures and leak accounting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "toolbox/types.h"

namespace lumet {

// Which requests an injected allocation failure applies to.
enum class AllocationKind { NewHandle, Resize, Any };

class HandleHeap {
 public:
  // The largest block the heap hands out; larger requests fail with memFullErr.
  static constexpr int32_t MaxBlockSize = 64 << 20;

  HandleHeap();
  ~HandleHeap();  // releases every block still live
  HandleHeap(const HandleHeap&) = delete;
  HandleHeap& operator=(const HandleHeap&) = delete;

  // A new zero-filled, unlocked block, or null when memory is short (MemError
  // memFullErr). Every operation sets MemError: noErr on success.
  Handle New(int32_t size);
  // Releases the block; a null handle does nothing. A handle the heap does not
  // hold (never made, or already released) is a fault: the process aborts.
  void Dispose(Handle block);
  void Lock(Handle block);
  void Unlock(Handle block);
  bool IsLocked(Handle block) const;
  int32_t Size(Handle block) const;
  // Keeps the first min(old, new) bytes; new bytes are zero. A locked block only
  // changes size within the space it already has. Returns false on failure
  // (MemError memFullErr, the block unchanged).
  bool Resize(Handle block, int32_t size);
  bool Owns(Handle block) const;

  // Checking mode: every allocation and every resize moves every unlocked block
  // and makes its old memory inaccessible, so that a pointer kept into an
  // unlocked block faults at its next use.
  void SetCheckingMode(bool on);

  // The next `count` requests of that kind (count < 0: all of them) fail, after
  // `after` requests that succeed. Resize requests fail whether they grow or shrink.
  void FailAllocations(AllocationKind kind, int after, int count = 1);
  void ClearAllocationFailures();

  int LiveHandleCount() const { return int(blocks_.size()); }
  int64_t LiveBytes() const;

 private:
  struct Storage {
    char* data = nullptr;
    size_t capacity = 0;  // usable bytes
    size_t mapped = 0;    // bytes of the mapping in checking mode, else 0
  };
  struct Block {
    Storage storage;
    int32_t size = 0;
    bool locked = false;
  };
  struct FailureRule {
    int after = 0;
    int count = 0;
  };

  Storage Allocate(size_t capacity);
  void Retire(Storage storage);
  Handle NewMasterPointer();
  Block& Find(Handle block, const char* operation);
  const Block& Find(Handle block, const char* operation) const;
  bool ShouldFail(AllocationKind kind);
  // Checking mode: moves every unlocked block except `except`.
  void Shake(Handle except);
  bool MoveBlock(Handle handle, Block& block, size_t capacity);

  bool checking_ = false;
  std::unordered_map<Handle, Block> blocks_;
  std::vector<std::unique_ptr<Ptr[]>> masterChunks_;
  size_t masterUsed_ = 0;  // master pointers handed out from the last chunk
  std::vector<Handle> freeMasters_;
  std::deque<Storage> quarantine_;
  FailureRule rules_[3];
};

}  // namespace lumet
