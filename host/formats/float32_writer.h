// Writes a recording as raw samples: interleaved little-endian float32 in each
// channel's units, NaN where a formula has no value, and nothing else.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/output_set.h"
#include "host/sinks/recording_sink.h"

namespace lumet {

// rows rows of delivered values (channels.size() floats each) as the floats
// in each channel's units, NaN for a value the extension marks as none, each
// stored little-endian in out (room for the same number of floats). The
// values are those a CSV recording shows, to the bit.
void ToUnitFloats(const float* values, int rows, const std::vector<ChannelScale>& channels, float* out);

class Float32Writer : public RecordingSink {
 public:
  // output belongs to the run's OutputSet (standard output, usually).
  explicit Float32Writer(OutputFile& output);
  void Begin(const RecordingHeader& header) override;
  void WriteRows(int64_t firstRow, const float* values, int rows) override;
  void Finish(const ChannelFormulas& formulas) override;

 private:
  OutputFile& output_;
  std::vector<ChannelScale> channels_;
  std::vector<float> converted_;  // one block's rows, as written
};

}  // namespace lumet
