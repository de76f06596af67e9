// Malloc-backed relocatable blocks: every resize moves the block and poisons
// the old memory, so a pointer kept into an unlocked block shows up at once.
#include "fuzz/fuzz_host_services.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "toolbox/memory.h"

namespace fuzz_host {
namespace {

// Implements six handle services over malloc and records each block's size and lock count in a
// table keyed by handle. Creating a handle adds its entry, resizing and locking look it up and
// update it, and disposing removes it. Creation and resizing leave their outcome in the memory
// error code. The service table exposes the functions through its slots, and the live count is
// simply the number of entries left.
struct Block {
  int32_t size;
  int locks;
};

std::map<Handle, Block>& Blocks() {
  static std::map<Handle, Block> blocks;
  return blocks;
}

Handle NewHandleService(int32_t size) {
  if (size < 0) {
    SetMemError(memFullErr);
    return nullptr;
  }
  // The handle is its own small allocation holding the data pointer, so it stays valid as the map
  // key when a resize replaces the data.
  Handle handle = static_cast<Handle>(std::malloc(sizeof(Ptr)));
  *handle = static_cast<Ptr>(std::malloc(size > 0 ? size : 1));
  Blocks()[handle] = {size, 0};
  SetMemError(noErr);
  return handle;
}

void SetHandleSizeService(Handle handle, int32_t size) {
  Block& block = Blocks().at(handle);
  // A locked block refuses every resize, even a smaller one, and keeps its data and recorded size.
  if (size < 0 || block.locks > 0) {
    SetMemError(memFullErr);
    return;
  }
  Ptr moved = static_cast<Ptr>(std::malloc(size > 0 ? size : 1));
  // Copies the smaller of the two sizes: growing from 4 to 10 keeps 4 bytes and leaves the other 6
  // uninitialised.
  std::memcpy(moved, *handle, size < block.size ? size : block.size);
  std::memset(*handle, 0xA5, block.size);
  std::free(*handle);
  *handle = moved;
  block.size = size;
  SetMemError(noErr);
}

int32_t GetHandleSizeService(Handle handle) { return Blocks().at(handle).size; }
void LockHandleService(Handle handle) { Blocks().at(handle).locks += 1; }
// Locks count up, but one unlock clears them all: after three locks the count drops to 0, not 2.
void UnlockHandleService(Handle handle) { Blocks().at(handle).locks = 0; }

void Free(Handle handle) {
  std::free(*handle);
  std::free(handle);
}

void DisposeHandleService(Handle handle) {
  if (handle == nullptr) return;
  Blocks().erase(handle);
  Free(handle);
}

}  // namespace

HostServiceTable* HandleServiceTable() {
  static HostServiceTable table = [] {
    HostServiceTable filled{};
    filled.slots[host::NewHandleSlot] = reinterpret_cast<void*>(&NewHandleService);
    filled.slots[host::SetHandleSizeSlot] = reinterpret_cast<void*>(&SetHandleSizeService);
    filled.slots[host::GetHandleSizeSlot] = reinterpret_cast<void*>(&GetHandleSizeService);
    filled.slots[host::LockHandleSlot] = reinterpret_cast<void*>(&LockHandleService);
    filled.slots[host::UnlockHandleSlot] = reinterpret_cast<void*>(&UnlockHandleService);
    filled.slots[host::DisposeHandleSlot] = reinterpret_cast<void*>(&DisposeHandleService);
    return filled;
  }();
  return &table;
}

int LiveHandles() { return int(Blocks().size()); }
int LockCount(Handle handle) { return Blocks().at(handle).locks; }

}  // namespace fuzz_host
