// The fuzz build's table of the host's handle services: malloc-backed blocks
// answering as the host does (the host's own library is i386-only).
#pragma once

#include "extension/support/host_link.h"

namespace fuzz_host {

// The table, with NewHandle, SetHandleSize, GetHandleSize, LockHandle,
// UnlockHandle and DisposeHandle filled in (every other slot null).
HostServiceTable* HandleServiceTable();

int LiveHandles();
int LockCount(Handle handle);

}  // namespace fuzz_host
