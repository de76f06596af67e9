// The version text, from the header the build writes (cmake/lumet_version.cmake).
#include "host/cli/version_text.h"

#include <lumet_version.h>  // written into the build folder

const char* lumet::cli::VersionText() { return LUMET_VERSION_TEXT; }
