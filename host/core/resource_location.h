// Where the host finds the files it ships with: its own resource file and,
// for the lumet command, the bundle: next to the executable in the build
// tree, in ../lib/lumet beside an installed one.
#pragma once

#include <string>

namespace lumet {

// The folder of the running executable (from /proc/self/exe).
std::string ExecutableDirectory();

// <executable's folder>/../lib/lumet: where an installed lumet's files are.
std::string InstalledFilesDirectory();

// lumet.rsrc: in $LUMET_RESOURCE_DIR when set, else next to the executable,
// else in the installed files' folder; empty when none of them has it.
std::string FindHostResourceFile();

}  // namespace lumet
