// numpy's statistics of a recorded CSV's value columns (numpy_statistics.py beside this file).
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/run_command.h"
#include "tests/support/test_paths.h"

// For each value column of the CSV, over rows first to first + count: {"min", "max", "mean", "rms"}.
inline nlohmann::json NumpyStatistics(const std::string& csv, size_t first, size_t count) {
  const CommandResult read = RunCommand("/usr/bin/python3", {TestSourceDir() + "/host/live/numpy_statistics.py", csv,
                                                             std::to_string(first), std::to_string(count)});
  EXPECT_EQ(read.exitCode, 0) << read.err;
  return read.exitCode == 0 ? nlohmann::json::parse(read.out) : nlohmann::json::array();
}
