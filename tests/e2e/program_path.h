// Finds a program the tests run (save2gdf, cmake, readelf) on the PATH.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

inline std::string ProgramPath(const std::string& name) {
  std::stringstream path(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin");
  for (std::string folder; std::getline(path, folder, ':');) {
    if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return folder + "/" + name;
  }
  return "/usr/bin/" + name;
}
