// Relocatable blocks: master pointers in fixed chunks (a handle never moves),
// block storage from malloc, or from private mappings in checking mode so that
// retired storage can be made inaccessible.
#include "host/core/handle_heap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolbox/memory.h"

namespace lumet {
namespace {

// A handle is the address of an element in a chunk, so a chunk is never resized or freed while the
// heap lives.
constexpr size_t MasterChunkSize = 1024;
constexpr size_t QuarantineLimit = 4096;  // retired mappings kept inaccessible
constexpr unsigned char PoisonByte = 0xDB;

// Rounds up to a multiple of 16, so 1 gives 16, 17 gives 32 and 0 stays 0. Callers refuse negative
// sizes first, as the cast would turn them into huge ones.
size_t CapacityFor(int32_t size) { return (size_t(size) + 15) & ~size_t(15); }

// With 4096-byte pages, 1 gives 4096 and 4097 gives 8192.
size_t PageRounded(size_t bytes) {
  static const size_t page = size_t(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

// Prints the handle's value without following it, as it may point anywhere.
[[noreturn]] void HandleFault(const char* operation, Handle block) {
  std::fprintf(stderr, "lumet: %s of %p, which is not a live handle\n", operation, static_cast<void*>(block));
  std::fflush(stderr);
  std::abort();
}

}  // namespace

HandleHeap::HandleHeap() = default;

// Blocks go first, because retiring a mapped one only moves it into the quarantine, which is then
// unmapped as a whole.
HandleHeap::~HandleHeap() {
  for (auto& [handle, block] : blocks_) Retire(block.storage);
  for (Storage& storage : quarantine_) munmap(storage.data, storage.mapped);
}

// Failure comes back as a Storage with null data. A mapped size of 0 marks malloc storage, so both
// kinds can live side by side after a mode switch.
HandleHeap::Storage HandleHeap::Allocate(size_t capacity) {
  Storage storage;
  // mmap refuses a length of 0 and malloc may answer it with null, which would look like a
  // shortage of memory.
  if (capacity == 0) capacity = 16;
  if (checking_) {
    size_t mapped = PageRounded(capacity);
    void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return storage;
    storage = {static_cast<char*>(memory), capacity, mapped};
  } else {
    void* memory = std::malloc(capacity);
    if (memory == nullptr) return storage;
    storage = {static_cast<char*>(memory), capacity, 0};
  }
  return storage;
}

// Goes by the storage's own kind, not by the current mode, since a locked block may have been
// allocated under the other one.
void HandleHeap::Retire(Storage storage) {
  if (storage.data == nullptr) return;
  if (storage.mapped == 0) {
    std::memset(storage.data, PoisonByte, storage.capacity);
    std::free(storage.data);
    return;
  }
  // Inaccessible, its pages given back: a pointer kept into it faults at once.
  mprotect(storage.data, storage.mapped, PROT_NONE);
  // Only the pages are given back. The address range stays reserved, so no later mapping can land
  // there and hide a stale pointer.
  madvise(storage.data, storage.mapped, MADV_DONTNEED);
  quarantine_.push_back(storage);
  // The oldest mapping goes first, and from then on its addresses may be used again.
  if (quarantine_.size() > QuarantineLimit) {
    munmap(quarantine_.front().data, quarantine_.front().mapped);
    quarantine_.pop_front();
  }
}

Handle HandleHeap::NewMasterPointer() {
  // Released master pointers are reused only outside checking mode, so that a
  // kept handle to a released block never aliases a new one there.
  if (!checking_ && !freeMasters_.empty()) {
    Handle handle = freeMasters_.back();
    freeMasters_.pop_back();
    return handle;
  }
  // Growing the vector moves only the owning pointers, not the arrays, so handles already given
  // out stay valid.
  if (masterChunks_.empty() || masterUsed_ == MasterChunkSize) {
    masterChunks_.push_back(std::make_unique<Ptr[]>(MasterChunkSize));
    masterUsed_ = 0;
  }
  return &masterChunks_.back()[masterUsed_++];
}

// Never returns for an unknown handle. The reference holds until that entry is erased, even when
// the map rehashes.
HandleHeap::Block& HandleHeap::Find(Handle block, const char* operation) {
  auto found = blocks_.find(block);
  if (found == blocks_.end()) HandleFault(operation, block);
  return found->second;
}

const HandleHeap::Block& HandleHeap::Find(Handle block, const char* operation) const {
  auto found = blocks_.find(block);
  if (found == blocks_.end()) HandleFault(operation, block);
  return found->second;
}

// The rule for the request's own kind is asked before the one for Any. With after 2 and count 1,
// two requests pass, the third fails and the rule is spent; a negative count is never used up.
bool HandleHeap::ShouldFail(AllocationKind kind) {
  for (AllocationKind rule : {kind, AllocationKind::Any}) {
    FailureRule& failure = rules_[int(rule)];
    if (failure.count == 0) continue;
    if (failure.after > 0) {
      --failure.after;
      continue;
    }
    if (failure.count > 0) --failure.count;
    return true;
  }
  return false;
}

// Replaces the earlier rule of that kind; a negative wait counts as none.
void HandleHeap::FailAllocations(AllocationKind kind, int after, int count) {
  rules_[int(kind)] = {after < 0 ? 0 : after, count};
}

void HandleHeap::ClearAllocationFailures() {
  for (FailureRule& rule : rules_) rule = {};
}

void HandleHeap::SetCheckingMode(bool on) {
  if (on == checking_) return;
  // Set before the loop, as Allocate picks the kind of storage by it.
  checking_ = on;
  // Existing blocks move into storage of the new kind (locked ones stay).
  for (auto& [handle, block] : blocks_) {
    if (!block.locked) MoveBlock(handle, block, block.storage.capacity);
  }
}

// The old storage is retired only once the copy is made, so a failed allocation leaves the block
// and its master pointer as they were.
bool HandleHeap::MoveBlock(Handle handle, Block& block, size_t capacity) {
  Storage fresh = Allocate(capacity);
  if (fresh.data == nullptr) return false;
  std::memcpy(fresh.data, block.storage.data, std::min(size_t(block.size), capacity));
  Retire(block.storage);
  block.storage = fresh;
  *handle = fresh.data;
  return true;
}

// A block that finds no new storage simply stays where it is.
void HandleHeap::Shake(Handle except) {
  if (!checking_) return;
  for (auto& [handle, block] : blocks_) {
    if (handle != except && !block.locked) MoveBlock(handle, block, block.storage.capacity);
  }
}

Handle HandleHeap::New(int32_t size) {
  // The size is tested first, so an impossible request does not use up an injected failure.
  if (size < 0 || size > MaxBlockSize || ShouldFail(AllocationKind::NewHandle)) {
    SetMemError(memFullErr);
    return nullptr;
  }
  Storage storage = Allocate(CapacityFor(size));
  if (storage.data == nullptr) {
    SetMemError(memFullErr);
    return nullptr;
  }
  // Clears the whole capacity, not just the requested size.
  std::memset(storage.data, 0, storage.capacity);
  Handle handle = NewMasterPointer();
  *handle = storage.data;
  blocks_[handle] = Block{storage, size, false};
  Shake(handle);
  SetMemError(noErr);
  return handle;
}

// The master pointer is cleared, so a kept handle reads as null until it is reused. A second
// release finds no entry and aborts.
void HandleHeap::Dispose(Handle handle) {
  if (handle == nullptr) {
    SetMemError(noErr);
    return;
  }
  Block& block = Find(handle, "DisposeHandle");
  Retire(block.storage);
  blocks_.erase(handle);
  *handle = nullptr;
  freeMasters_.push_back(handle);
  SetMemError(noErr);
}

void HandleHeap::Lock(Handle handle) {
  if (handle == nullptr) return SetMemError(nilHandleErr);
  Find(handle, "LockHandle").locked = true;
  SetMemError(noErr);
}

void HandleHeap::Unlock(Handle handle) {
  if (handle == nullptr) return SetMemError(nilHandleErr);
  Find(handle, "UnlockHandle").locked = false;
  SetMemError(noErr);
}

bool HandleHeap::IsLocked(Handle handle) const { return Find(handle, "IsLocked").locked; }

int32_t HandleHeap::Size(Handle handle) const {
  if (handle == nullptr) {
    SetMemError(nilHandleErr);
    return 0;
  }
  int32_t size = Find(handle, "GetHandleSize").size;
  SetMemError(noErr);
  return size;
}

bool HandleHeap::Resize(Handle handle, int32_t size) {
  if (handle == nullptr) {
    SetMemError(nilHandleErr);
    return false;
  }
  Block& block = Find(handle, "SetHandleSize");
  if (size < 0 || size > MaxBlockSize || ShouldFail(AllocationKind::Resize)) {
    SetMemError(memFullErr);
    return false;
  }
  size_t wanted = CapacityFor(size);
  // Compared with the capacity, not the old size: a 20-byte block has 32 bytes, so 30 fits in
  // place and 40 needs a move to 48.
  bool fits = size_t(size) <= block.storage.capacity;
  if (block.locked && !fits) {
    SetMemError(memFullErr);
    return false;
  }
  // In checking mode the block moves even when it fits, keeping its capacity. Shrinking never
  // gives capacity back.
  if (!block.locked && (!fits || checking_)) {
    if (!MoveBlock(handle, block, fits ? block.storage.capacity : wanted)) {
      SetMemError(memFullErr);
      return false;
    }
  }
  // After a shrink the old bytes are still in the spare space, so growing from 5 to 12 has to
  // clear bytes 5 to 11.
  if (size > block.size) std::memset(block.storage.data + block.size, 0, size_t(size - block.size));
  block.size = size;
  Shake(handle);
  SetMemError(noErr);
  return true;
}

// Looks the handle up by value without following it, so a handle of another heap may be asked
// about.
bool HandleHeap::Owns(Handle handle) const { return blocks_.count(handle) != 0; }

// Adds up the requested sizes, not the rounded capacities.
int64_t HandleHeap::LiveBytes() const {
  int64_t total = 0;
  for (const auto& [handle, block] : blocks_) total += block.size;
  return total;
}

}  // namespace lumet
