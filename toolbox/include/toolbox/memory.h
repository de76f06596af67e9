// The result code of the last memory operation, as the platform reports it.
// The handle services (the host's) set it; the extension reads it.
#pragma once

#include "toolbox/types.h"

// noErr when the last allocation or resize succeeded, memFullErr when it failed.
OSErr MemError();
void SetMemError(OSErr error);
