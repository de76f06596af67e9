// The handle services of the table, served by the current host's heap.
#include <cstring>

#include "host/core/host.h"
#include "host/core/service_registry.h"

namespace lumet {
namespace {

Handle HostNewHandle(int32_t size) { return Host::Current().Heap().New(size); }
void HostLockHandle(Handle block) { Host::Current().Heap().Lock(block); }
void HostUnlockHandle(Handle block) { Host::Current().Heap().Unlock(block); }
int32_t HostGetHandleSize(Handle block) { return Host::Current().Heap().Size(block); }
void HostSetHandleSize(Handle block, int32_t size) { Host::Current().Heap().Resize(block, size); }

void HostDisposeHandle(Handle block) {
  Host& host = Host::Current();
  host.Heap().Dispose(block);
  host.ForgetResourceHandle(block);
}

// Overlapping areas are copied as if through a buffer, in either direction.
void HostMoveBytes(const void* source, void* destination, int32_t count) {
  if (count > 0 && source != nullptr && destination != nullptr) std::memmove(destination, source, size_t(count));
}

}  // namespace

LUMET_SERVICE(NewHandle, HostNewHandle);
LUMET_SERVICE(LockHandle, HostLockHandle);
LUMET_SERVICE(UnlockHandle, HostUnlockHandle);
LUMET_SERVICE(DisposeHandle, HostDisposeHandle);
LUMET_SERVICE(GetHandleSize, HostGetHandleSize);
LUMET_SERVICE(SetHandleSize, HostSetHandleSize);
LUMET_SERVICE(MoveBytes, HostMoveBytes);

}  // namespace lumet
