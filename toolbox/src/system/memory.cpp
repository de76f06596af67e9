// The memory result code shared by the host's handle services and the code
// that checks them.
#include "toolbox/memory.h"

namespace {
OSErr lastMemoryError = noErr;
}

OSErr MemError() { return lastMemoryError; }

void SetMemError(OSErr error) { lastMemoryError = error; }
