// Every format's record of a stretch without values, read back by readers we
// did not write: a stretch that starts in a later block of the run is listed
// at the run's time, not at its time within the block.
#include <sndfile.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "host/formats/csv_metadata.h"
#include "host/formats/csv_writer.h"
#include "host/formats/edf_writer.h"
#include "host/formats/sigrok_writer.h"
#include "host/formats/wav_writer.h"
#include "tests/host/formats/read_back.h"
#include "tests/support/recording_files_fixture.h"
#include "tests/support/run_command.h"
#include "tests/support/test_paths.h"

namespace lumet {
namespace {

using StretchTimesTest = RecordingFiles;

std::string WavComment(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return "";
  const char* comment = sf_get_string(file, SF_STR_COMMENT);
  const std::string text = comment != nullptr ? comment : "";
  sf_close(file);
  return text;
}

// What each format says of channel 3's stretch: its start and end in seconds.
struct Listed {
  double start = -1;
  double end = -1;
};

Listed FromCsvMetadata(const std::string& path) {
  const nlohmann::json metadata = nlohmann::json::parse(std::ifstream(path));
  for (const auto& stretch : metadata["tableSchema"]["columns"][2].value("schema:additionalProperty", nlohmann::json()))
    if (stretch["schema:name"] == "without values") return {stretch["schema:minValue"], stretch["schema:maxValue"]};
  return {};
}

// "... without values: 2 s to 2.5 s" in a line of text.
Listed FromLine(const std::string& text, const std::string& key) {
  const size_t at = text.find(key);
  if (at == std::string::npos) return {};
  Listed listed;
  if (std::sscanf(text.c_str() + at + key.size(), "%lf s to %lf s", &listed.start, &listed.end) != 2) return {};
  return listed;
}

Listed FromEdfAnnotations(const std::string& path) {
  const nlohmann::json back = ReadBack("mne", path);
  for (size_t i = 0; i < back.value("annotations", nlohmann::json::array()).size(); ++i) {
    if (back["annotations"][i] == "ch3 without values")
      return {back["onsets"][i], double(back["onsets"][i]) + double(back["durations"][i])};
  }
  return {};
}

// 4 s at 10 k/s delivered in blocks of 16,000 rows as the run loop delivers
// them; channel 3 has no value from 2 s to 2.5 s (rows 20,000 to 25,000,
// in the second block).
TEST_F(StretchTimesTest, AStretchInALaterBlockIsListedAtTheRunsTimeInEveryFormat) {
  constexpr int Rows = 40000;
  constexpr int BlockRows = 16000;
  RecordingHeader header = TwoChannels(Rows);
  header.sampleInterval = 1e-4;
  std::vector<float> rows(size_t(Rows) * 2);
  for (int r = 0; r < Rows; ++r) {
    rows[size_t(r) * 2] = float(r % 100) / 128.0f;
    rows[size_t(r) * 2 + 1] = r >= 20000 && r < 25000 ? 2147483648.0f : 0.25f;
  }
  struct Format {
    const char* file;
    std::function<std::unique_ptr<RecordingSink>(OutputSet&, const std::string&)> writer;
    std::function<Listed(const std::string&)> listed;
  };
  const Format formats[] = {
      {"run.csv",
       [](OutputSet& files, const std::string& path) {
         return std::make_unique<CsvWriter>(files.AddOutput(path, "-o"), CsvValues::ChannelUnits,
                                            &files.AddOutput(CsvMetadataPath(path), "-o"));
       },
       [](const std::string& path) { return FromCsvMetadata(CsvMetadataPath(path)); }},
      {"run.wav",
       [](OutputSet& files, const std::string& path) {
         return std::make_unique<WavWriter>(files.AddOutput(path, "-o"), WavContainer::RiffUnder4GiB);
       },
       [](const std::string& path) { return FromLine(WavComment(path), "ch3 without values: "); }},
      {"run.edf",
       [](OutputSet& files, const std::string& path) {
         return std::make_unique<EdfWriter>(files.AddOutput(path, "-o"), EdfKind::Edf);
       },
       FromEdfAnnotations},
      {"run.bdf",
       [](OutputSet& files, const std::string& path) {
         return std::make_unique<EdfWriter>(files.AddOutput(path, "-o"), EdfKind::Bdf);
       },
       FromEdfAnnotations},
      {"run.sr",
       [](OutputSet& files, const std::string& path) {
         return std::make_unique<SigrokWriter>(files.AddOutput(path, "-o"));
       },
       [](const std::string& path) {
         return FromLine(ReadBack("zip", path)["texts"].value("metadata", ""), "ch3 without values=");
       }},
  };
  for (const Format& format : formats) {
    const std::string path = PathOf(format.file);
    OutputSet files;
    std::unique_ptr<RecordingSink> writer = format.writer(files, path);
    writer->Begin(header);
    for (int first = 0; first < Rows; first += BlockRows)
      writer->WriteRows(first, rows.data() + size_t(first) * 2, std::min(BlockRows, Rows - first));
    writer->Finish({});
    files.Commit();
    const Listed listed = format.listed(path);
    EXPECT_DOUBLE_EQ(listed.start, 2.0) << format.file;
    EXPECT_DOUBLE_EQ(listed.end, 2.5) << format.file;
  }
}

}  // namespace
}  // namespace lumet
