// A table of the host's handle services, malloc-backed, answering as the host
// does; for the formula tests, the formula benchmark and the formula fuzzer.
#pragma once

#include "entry/host_services.h"

namespace formula_test {

// The table, with NewHandle, SetHandleSize, GetHandleSize, LockHandle,
// UnlockHandle and DisposeHandle filled in (every other slot null).
HostServiceTable* HandleServiceTable();

// While enabled, NewHandle answers null and SetHandleSize leaves the block
// as it was, both reporting memFullErr through MemError.
void FailAllocations(bool enabled);

int LiveHandles();
int LockCount(Handle handle);
// Frees every handle still alive (after a failed test).
void ReleaseAllHandles();

}  // namespace formula_test
