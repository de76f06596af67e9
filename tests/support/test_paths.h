// Where the tests find the built pieces.
#pragma once

#include <string>

inline std::string BundlePath() { return WAVELORE_BUNDLE_PATH; }
inline std::string LumetBinDir() { return LUMET_BIN_DIR; }
inline std::string LumetExecutable() { return std::string(LUMET_BIN_DIR) + "/lumet"; }
inline std::string TestSourceDir() { return TEST_SOURCE_DIR; }
// Where tests keep the pictures they took, under the build folder whatever the working folder.
inline std::string SnapshotRoot() { return std::string(LUMET_BIN_DIR) + "/../tests/snapshots"; }
