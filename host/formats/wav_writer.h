// Writes a recording as a 32-bit float WAV file, one track per channel, the
// converter values as delivered (full scale ±1), each channel's scale and formula in its comment.
//
// The file is RF64 capable: it has the extensible format header (with the
// channel mask; no speaker positions for more than two channels) and stays a
// plain RIFF WAVE while it is under 4 GiB; past that its sizes go in the RF64
// ds64 chunk, so no size ever wraps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/core/output_set.h"
#include "host/sinks/recording_sink.h"
#include "host/sinks/row_stretches.h"

struct sf_private_tag;

namespace lumet {

enum class WavContainer {
  RiffUnder4GiB,  // RIFF WAVE, RF64 only when the data pass 4 GiB
  AlwaysRf64,     // RF64 whatever the size (lets a small file show the large form)
};

class WavWriter : public RecordingSink {
 public:
  // output belongs to the run's OutputSet, which puts it in place on Commit.
  explicit WavWriter(OutputFile& output, WavContainer container = WavContainer::RiffUnder4GiB);
  ~WavWriter() override;
  void Begin(const RecordingHeader& header) override;
  void WriteRows(int64_t firstRow, const float* values, int rows) override;
  void MarkStoppedEarly(const std::string& note) override;
  void Finish(const ChannelFormulas& formulas) override;

 private:
  // Throws OutputError: the system's reason for a failed write, else the library's text.
  [[noreturn]] void Fail(int libraryError, const char* libraryText);
  void ClearChannelMask();

  OutputFile& output_;
  WavContainer container_;
  RecordingHeader header_;
  std::vector<float> rows_;  // the rows of one call, values without a reading as NaN
  std::unique_ptr<RowStretches> withoutValues_;
  int64_t rowsWritten_ = 0;
  std::string stopNote_;
  sf_private_tag* file_ = nullptr;
};

}  // namespace lumet
