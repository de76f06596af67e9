// Locating lumet.rsrc and the executable's folder.
#include "host/core/resource_location.h"

#include <cstdlib>
#include <filesystem>

namespace lumet {

// The executable's folder, read from its link in /proc, is the base for the installed folder and
// for two of the three places searched for lumet.rsrc. Nothing is cached, so each call asks the
// system again.
std::string ExecutableDirectory() {
  std::error_code error;
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return ".";
  return executable.parent_path().string();
}

std::string InstalledFilesDirectory() { return ExecutableDirectory() + "/../lib/lumet"; }

std::string FindHostResourceFile() {
  namespace fs = std::filesystem;
  std::error_code error;
  std::string candidates[3];
  if (const char* dir = std::getenv("LUMET_RESOURCE_DIR"); dir != nullptr && *dir != '\0') candidates[0] = dir;
  candidates[1] = ExecutableDirectory();
  candidates[2] = InstalledFilesDirectory();
  for (const std::string& dir : candidates) {
    if (dir.empty()) continue;
    fs::path file = fs::path(dir) / "lumet.rsrc";
    // With the error_code overload a missing folder does not throw, and the search goes on.
    if (fs::is_regular_file(file, error)) return file.string();
  }
  return {};
}

}  // namespace lumet
