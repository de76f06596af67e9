// The files every lumet run reads besides those its command line names: the
// program's own code and resources, and the bundle it loads.
#pragma once

#include <string>

#include "host/core/output_set.h"

namespace lumet {

// Registers as inputs of files: the lumet executable, the host's and the
// toolbox's libraries, the host's resource file, the code and resource file
// of the bundle at bundlePath, and every other file mapped into the process
// (the system's libraries too); so that no output of the run can be one of them.
// Those that do not exist are left out (loading the bundle reports them).
void AddProgramFiles(OutputSet& files, const std::string& bundlePath);

}  // namespace lumet
