// Fuzzes the CSV writer and its metadata file with hostile recordings (see
// recording_input.h), in channel units and as delivered: the table has its
// header row and one row per sample, every row the same fields (empty where
// the extension gave no value), and the metadata is one JSON object.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "fuzz/i386/recording_input.h"
#include "host/core/output_set.h"
#include "host/formats/csv_metadata.h"
#include "host/formats/csv_writer.h"

namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Recording recording;
  if (!fuzzing::RecordingOf(data, size, recording)) return 0;
  const std::string path = fuzzing::OutputFolder() + "/run.csv";
  const lumet::CsvValues values = (data[1] & 8) ? lumet::CsvValues::AsDelivered : lumet::CsvValues::ChannelUnits;
  {
    lumet::OutputSet files;
    lumet::OutputFile& table = files.AddOutput(path, "-o");
    lumet::CsvWriter csv(table, values, &files.AddOutput(lumet::CsvMetadataPath(path), "-o"));
    fuzzing::Play(recording, csv);
    files.Commit();
  }
  const size_t width = recording.header.channels.size();
  std::istringstream lines(Contents(path));
  std::string line;
  fuzzing::Check(bool(std::getline(lines, line)));  // the titles
  for (int r = 0; r < recording.rows; ++r) {
    fuzzing::Check(bool(std::getline(lines, line)));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t at = line.find(',');
    fuzzing::Check(at != std::string::npos && at > 0);  // the time
    for (size_t c = 0; c < width; ++c) {
      const size_t next = std::min(line.find(',', at + 1), line.size());
      const std::string field = line.substr(at + 1, next - at - 1);
      fuzzing::Check(field.empty() == lumet::IsOutOfBand(recording.values[size_t(r) * width + c]));
      if (!field.empty()) {
        char* end = nullptr;
        (void)std::strtod(field.c_str(), &end);
        fuzzing::Check(end == field.c_str() + field.size());
      }
      fuzzing::Check((next == line.size()) == (c + 1 == width));
      at = next;
    }
  }
  fuzzing::Check(!std::getline(lines, line));
  const nlohmann::json metadata = nlohmann::json::parse(Contents(lumet::CsvMetadataPath(path)));
  fuzzing::Check(metadata.is_object());
  return 0;
}
