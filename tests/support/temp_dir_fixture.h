// A test fixture with a fresh folder of its own for files, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class TempDirFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process number and test name keep tests running at the same time in separate processes out
    // of each other's folders.
    dir = std::filesystem::temp_directory_path() / ("lumet-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string PathOf(const std::string& name) const { return (dir / name).string(); }
  void Write(const std::string& name, const std::string& text) const {
    // Replaces an existing file. The temporary stream closes at the end of the statement, so a
    // Read straight after sees the whole text.
    std::ofstream(PathOf(name), std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    // A file that cannot be opened reads as an empty text, like an empty file.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The names in the folder (or in one of its folders), sorted.
  std::vector<std::string> Files(const std::string& folder = "") const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir / folder))
      names.push_back(entry.path().filename());
    // directory_iterator gives the entries in no set order.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir;
};
