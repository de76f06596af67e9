// Writes a recording as CSV: a header row, then one row per sample with the
// time and one column per channel in the channel's units (or the converter
// values as delivered); what the table cannot hold goes into its metadata file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/core/output_set.h"
#include "host/formats/csv_value_text.h"
#include "host/formats/row_time.h"
#include "host/sinks/recording_sink.h"
#include "host/sinks/row_stretches.h"
#include "host/threads/work_crew.h"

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
  // Writes the formatted rows held in buffer_.
  void Flush();
  // Formats rows rows of values, the first being row firstRow, at out, which
  // has room for them all; answers the end of their text.
  char* FormatRows(int64_t firstRow, const float* values, int rows, RowTimeText& times, char* out) const;
  // One crew thread's share of block_: the part-th of parts_.size() parts.
  static void FormatPart(void* context, int part);

  // A block being formatted in parts, and each part's text.
  struct SharedBlock {
    int64_t firstRow;
    const float* values;
    int rows;
  };
  // Each on cache lines of its own: the threads write their parts' row times
  // on every row.
  struct alignas(64) Part {
    std::vector<char> text;
    size_t used;
    RowTimeText times;  // each part writes its own rows' times
  };

  OutputFile& output_;
  CsvValues values_;
  OutputFile* metadata_;
  RecordingHeader header_;
  RowTimeText times_{0.0};
  std::vector<CsvValueText> valueTexts_;  // per channel
  std::unique_ptr<RowStretches> withoutValues_;
  int64_t rowsWritten_ = 0;
  std::string stopNote_;
  bool toTerminal_ = false;
  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;  // formatted rows not yet written
  size_t used_ = 0;
  std::unique_ptr<WorkCrew> crew_;  // none where no CPU is left for it
  std::vector<Part> parts_;
  SharedBlock block_{0, nullptr, 0};
};

// A channel column's title: "ch3 (mA)", "ch2", or "ch1 (converter)" for raw values.
std::string CsvColumnTitle(const ChannelScale& channel, bool rawValues);

// One CSV field as RFC 4180 has it: quoted (quotes doubled) when it holds a
// comma, a quote or a line break.
std::string CsvField(const std::string& text);

}  // namespace lumet
