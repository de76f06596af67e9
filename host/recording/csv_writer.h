// Writes a recording as CSV: a header row, then one row per sample with the
// time and one column per channel in the channel's units (or the converter
// values as delivered); what the table cannot hold goes into its metadata file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "host/core/output_set.h"
#include "host/recording/recording_sink.h"
#include "host/recording/row_stretches.h"
#include "host/recording/row_time.h"

namespace lumet {

enum class CsvValues { ChannelUnits, AsDelivered };

class CsvWriter : public RecordingSink {
 public:
  // output and metadata belong to the run's OutputSet, which puts them in place
  // on Commit. metadata (NAME.csv-metadata.json) may be null: no description then.
  CsvWriter(OutputFile& output, CsvValues values, OutputFile* metadata = nullptr);
  void Begin(const RecordingHeader& header) override;
  void WriteRows(int64_t firstRow, const float* values, int rows) override;
  void MarkStoppedEarly(const std::string& note) override;
  void Finish(const ChannelFormulas& formulas) override;

 private:
  OutputFile& output_;
  CsvValues values_;
  OutputFile* metadata_;
  RecordingHeader header_;
  RowTimeText times_{0.0};
  std::unique_ptr<RowStretches> withoutValues_;
  int64_t rowsWritten_ = 0;
  std::string stopNote_;
  bool toTerminal_ = false;
  std::FILE* file_ = nullptr;
};

// A channel column's title: "ch3 (mA)", "ch2", or "ch1 (converter)" for raw values.
std::string CsvColumnTitle(const ChannelScale& channel, bool rawValues);

// One CSV field as RFC 4180 has it: quoted (quotes doubled) when it holds a
// comma, a quote or a line break.
std::string CsvField(const std::string& text);

}  // namespace lumet
