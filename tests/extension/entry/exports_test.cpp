// The built bundle exports Main1 and nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "tests/extension/entry/service_spy.h"

namespace {

// Runs nm on the built object through a shell pipe and keeps the third field of each line as a
// name. The test compares the whole set, so a missing Main1 fails it as surely as an additional
// export.
std::set<std::string> DefinedDynamicSymbols(const std::string& object) {
  const std::string command = "nm -D --defined-only '" + object + "'";
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  std::set<std::string> names;
  char line[512];
  while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream fields(line);
    std::string address, kind, name;
    // Lines with fewer than three fields add no name.
    if (fields >> address >> kind >> name) names.insert(name);
  }
  if (pipe != nullptr) {
    EXPECT_EQ(pclose(pipe), 0);
  }
  return names;
}

TEST(BundleExports, OnlyMain1) { EXPECT_EQ(DefinedDynamicSymbols(BundleObjectPath()), std::set<std::string>{"Main1"}); }

}  // namespace
