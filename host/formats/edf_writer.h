// Writes a recording as EDF+ (16-bit) or BDF+ (24-bit) through EDFlib: one
// signal per channel, labelled "chN", in the channel's units (with another
// decimal prefix where the header needs it) with the range of converter values
// −1 to +1; formulas, the seed, stretches without values, clipped stretches and
// padding as annotations.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/core/output_set.h"
#include "host/formats/edf_layout.h"
#include "host/sinks/recording_sink.h"
#include "host/sinks/row_stretches.h"

namespace lumet {

class EdfWriter : public RecordingSink {
 public:
  // output belongs to the run's OutputSet (a file name, not standard output).
  EdfWriter(OutputFile& output, EdfKind kind);
  ~EdfWriter() override;
  // Throws std::runtime_error (one line) for a range no header can hold,
  // OutputError when the file cannot be written.
  void Begin(const RecordingHeader& header) override;
  void WriteRows(int64_t firstRow, const float* values, int rows) override;
  void MarkStoppedEarly(const std::string& note) override;
  void Finish(const ChannelFormulas& formulas) override;
  std::vector<std::string> Notes() const override { return notes_; }

  // The layout chosen at Begin.
  const EdfRecordLayout& Layout() const { return layout_; }

 private:
  struct Conversion {
    double gain = 0.0;  // digital value = offset + gain × converter value
    double offset = 0.0;
  };
  struct Annotation {
    int64_t onset = 0;      // 100 µs units
    int64_t duration = -1;  // 100 µs units, -1 for none
    std::string text;
  };

  void PutRecord();
  void AddStretches();
  int64_t AnnotationBudget() const;
  int64_t TenthMilliseconds(int64_t rows) const;
  void AddPieces(int64_t onset, int64_t duration, const std::string& label, const std::string& text);
  [[noreturn]] void Fail(const char* what);
  // Throws OutputError with the system's reason when the file EDFlib closed is
  // shorter than its records make it: the library reports no failed write.
  void CheckComplete();

  OutputFile& output_;
  EdfKind kind_;
  RecordingHeader header_;
  EdfRecordLayout layout_;
  int handle_ = -1;
  int64_t rate_ = 0;
  std::vector<Conversion> conversions_;
  std::vector<int32_t> record_;  // one record, channel by channel
  int32_t filled_ = 0;           // rows in the record so far
  int64_t recordsWritten_ = 0;
  int64_t rowsWritten_ = 0;
  std::unique_ptr<RowStretches> stretches_;  // without values, and clipped beyond the header's range
  std::vector<Annotation> annotations_;
  std::string stopNote_;
  std::vector<std::string> notes_;
};

}  // namespace lumet
