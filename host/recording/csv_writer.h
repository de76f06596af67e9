// Writes a recording as CSV: a time column, then one column per channel in the
// channel's units (or the converter values as delivered), formulas as # lines.
#pragma once

#include <cstdio>
#include <string>

#include "host/core/output_set.h"
#include "host/recording/recording_sink.h"
#include "host/recording/row_time.h"

namespace lumet {

enum class CsvValues { ChannelUnits, AsDelivered };

class CsvWriter : public RecordingSink {
 public:
  // output belongs to the run's OutputSet, which puts it in place on Commit.
  CsvWriter(OutputFile& output, CsvValues values);
  void Begin(const RecordingHeader& header) override;
  void WriteRows(int64_t firstRow, const float* values, int rows) override;
  void MarkStoppedEarly(const std::string& note) override;
  void Finish(const ChannelFormulas& formulas) override;

 private:
  std::string Comments(const ChannelFormulas& formulas) const;
  void PutInFront(const std::string& text);

  OutputFile& output_;
  CsvValues values_;
  RecordingHeader header_;
  RowTimeText times_{0.0};
  std::string stopNote_;
  bool toTerminal_ = false;
  std::FILE* file_ = nullptr;
};

// One CSV field as RFC 4180 has it: quoted (quotes doubled) when it holds a
// comma, a quote or a line break.
std::string CsvField(const std::string& text);

// A comment line's text with control characters written as \xHH (and the
// backslash as \\), so a stored text can never start a new line.
std::string CommentText(const std::string& text);

}  // namespace lumet
