// The version of the lumet command, from the build: the project's version and,
// where the source was a git checkout, its description ("1.0 (d0de484)").
#pragma once

namespace lumet::cli {

// The text the build wrote (cmake/lumet_version.cmake).
const char* VersionText();

}  // namespace lumet::cli
