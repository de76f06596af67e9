// A temporary folder for the files a recording test writes, and small readers.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/output_set.h"
#include "host/sinks/recording_sink.h"

class RecordingFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() / ("wavelore-rec-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
  std::vector<std::string> FilesInFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Puts /dev/full behind an open output's descriptor: from then on every
  // write to it fails as on a full disk, whatever writes it.
  static void FailEveryWrite(lumet::OutputFile& output) {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    ASSERT_GE(::dup2(full, output.Descriptor()), 0);
    ::close(full);
  }

  // Two channels: 1 range-derived at full scale 10 V, 3 explicit from 4 to 6 mA.
  static lumet::RecordingHeader TwoChannels(int64_t rows) {
    lumet::RecordingHeader header;
    header.sampleInterval = 0.001;
    header.plannedRows = rows;
    lumet::ChannelScale first;
    first.channel = 1;
    first.unitsPerConverter = 10.0 * 1.953125 / 1.953125;
    first.units = "V";
    lumet::ChannelScale third;
    third.channel = 3;
    third.explicitRange = true;
    third.centre = 5.0;
    third.unitsPerConverter = 2.0 / 1.953125;
    third.units = "mA";
    header.channels = {first, third};
    return header;
  }

 private:
  std::filesystem::path folder_;
};
