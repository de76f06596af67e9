// Where the host finds the files it ships with: its own resource file and,
// for the lumet command, the bundle next to the executable.
#pragma once

#include <string>

namespace lumet {

// The folder of the running executable (from /proc/self/exe).
std::string ExecutableDirectory();

// lumet.rsrc: in $LUMET_RESOURCE_DIR when set, else next to the executable,
// else in the build's bin folder; empty when none of them has it.
std::string FindHostResourceFile();

}  // namespace lumet
