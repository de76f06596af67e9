// What tests/e2e/readers/read_back.py prints of a file: readers lumet does not
// contain (pandas, soundfile, sigrok-cli, MNE, Python's zipfile), as JSON.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/run_command.h"
#include "tests/support/test_paths.h"

inline nlohmann::json ReadBack(const std::string& kind, const std::string& path) {
  const CommandResult read =
      RunCommand("/usr/bin/python3", {TestSourceDir() + "/e2e/readers/read_back.py", kind, path});
  EXPECT_EQ(read.exitCode, 0) << read.err;
  return read.exitCode == 0 ? nlohmann::json::parse(read.out) : nlohmann::json::object();
}
