// Writes a recording as a 32-bit float WAV file, one track per channel, the
// converter values as delivered (full scale ±1), formulas in its comment.
#pragma once

#include <string>

#include "host/recording/output_file.h"
#include "host/recording/recording_sink.h"

struct sf_private_tag;

namespace lumet {

class WavWriter : public RecordingSink {
 public:
  explicit WavWriter(std::string path);
  ~WavWriter() override;
  void Begin(const RecordingHeader& header) override;
  void WriteRows(int64_t firstRow, const float* values, int rows) override;
  void Finish(const ChannelFormulas& formulas) override;

 private:
  OutputFile output_;
  sf_private_tag* file_ = nullptr;
};

}  // namespace lumet
