// Writes a recording as CSV: a time column, then one column per channel in the
// channel's units (or the converter values as delivered), formulas as # lines.
#pragma once

#include <memory>
#include <string>

#include "host/recording/output_file.h"
#include "host/recording/recording_sink.h"

namespace lumet {

enum class CsvValues { ChannelUnits, AsDelivered };

class CsvWriter : public RecordingSink {
 public:
  CsvWriter(std::string path, CsvValues values);
  void Begin(const RecordingHeader& header) override;
  void WriteRows(int64_t firstRow, const float* values, int rows) override;
  void Finish(const ChannelFormulas& formulas) override;

 private:
  void WriteComments(std::FILE* file, const ChannelFormulas& formulas) const;

  OutputFile output_;
  CsvValues values_;
  RecordingHeader header_;
  std::FILE* file_ = nullptr;
};

}  // namespace lumet
