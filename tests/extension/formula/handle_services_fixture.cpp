// Malloc-backed relocatable blocks: every resize moves the block and poisons
// the old memory, so a pointer kept into an unlocked block shows up at once.
#include "handle_services_fixture.h"

#include <cstdlib>
#include <cstring>
#include <map>

#if __has_include("toolbox/memory.h")
#include "toolbox/memory.h"
// Serves six handle calls from malloc and records each live block's size and locks in one map,
// which the services and the test helpers share. HandleServiceTable puts the services into their
// slots; code under test calls them from there, while tests switch failures on and count handles
// or locks from outside. Allocation and resizing report their outcome through this macro.
#define FORMULA_TEST_SET_MEM_ERROR(code) SetMemError(code)
#else
// Without the toolbox header the code is evaluated and dropped, so a failure shows only as a null
// handle or an unchanged block.
#define FORMULA_TEST_SET_MEM_ERROR(code) ((void)(code))
#endif

namespace formula_test {
namespace {

struct Block {
  int32_t size;
  int locks;
};

// An entry lives from NewHandle to DisposeHandle, so the map's size is the number of live handles.
std::map<Handle, Block>& Blocks() {
  static std::map<Handle, Block> blocks;
  return blocks;
}
bool gFailAllocations = false;

Handle NewHandleService(int32_t size) {
  if (gFailAllocations || size < 0) {
    FORMULA_TEST_SET_MEM_ERROR(memFullErr);
    return nullptr;
  }
  // A handle points to a separately allocated master pointer, which stays put when the block
  // moves. Size 0 still gets one byte, because malloc(0) may answer null.
  Handle handle = static_cast<Handle>(std::malloc(sizeof(Ptr)));
  *handle = static_cast<Ptr>(std::malloc(size > 0 ? size : 1));
  Blocks()[handle] = {size, 0};
  FORMULA_TEST_SET_MEM_ERROR(noErr);
  return handle;
}

void SetHandleSizeService(Handle handle, int32_t size) {
  Block& block = Blocks().at(handle);
  // A locked block must not move, and resizing here always moves it, so a lock makes the resize
  // fail.
  if (gFailAllocations || size < 0 || block.locks > 0) {
    FORMULA_TEST_SET_MEM_ERROR(memFullErr);
    return;
  }
  Ptr moved = static_cast<Ptr>(std::malloc(size > 0 ? size : 1));
  // Only the bytes common to both sizes are kept: growing from 10 to 20 copies 10 and leaves the
  // rest uninitialised. The copy must come before the old block is poisoned.
  std::memcpy(moved, *handle, size < block.size ? size : block.size);
  std::memset(*handle, 0xA5, block.size);
  std::free(*handle);
  *handle = moved;
  block.size = size;
  FORMULA_TEST_SET_MEM_ERROR(noErr);
}

int32_t GetHandleSizeService(Handle handle) { return Blocks().at(handle).size; }
void LockHandleService(Handle handle) { Blocks().at(handle).locks += 1; }
// Locks do not nest: one unlock clears the count however many locks came before.
void UnlockHandleService(Handle handle) { Blocks().at(handle).locks = 0; }

void Free(Handle handle) {
  std::free(*handle);
  std::free(handle);
}

void DisposeHandleService(Handle handle) {
  // Null is accepted only here; the services that look the handle up with at() throw for null or
  // an unknown handle.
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

void FailAllocations(bool enabled) { gFailAllocations = enabled; }
int LiveHandles() { return int(Blocks().size()); }
int LockCount(Handle handle) { return Blocks().at(handle).locks; }

void ReleaseAllHandles() {
  // Free leaves the map alone, so the loop can walk it; the entries, whose keys now dangle, are
  // cleared afterwards.
  for (auto& entry : Blocks()) Free(entry.first);
  Blocks().clear();
}

}  // namespace formula_test
