// Writes a recording as a sigrok session (the zip form, version 2): one analog
// channel per recorded channel, in its units, NaN where a formula has no value.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/core/output_set.h"
#include "host/sinks/recording_sink.h"
#include "host/sinks/row_stretches.h"

namespace lumet {

class SigrokWriter : public RecordingSink {
 public:
  // output belongs to the run's OutputSet (a file name, not standard output).
  // chunkRows: the rows of one stored chunk per channel.
  explicit SigrokWriter(OutputFile& output, int chunkRows = DefaultChunkRows);
  ~SigrokWriter() override;
  void Begin(const RecordingHeader& header) override;
  void WriteRows(int64_t firstRow, const float* values, int rows) override;
  void MarkStoppedEarly(const std::string& note) override;
  void Finish(const ChannelFormulas& formulas) override;

  // 256 KiB per channel and chunk: 8 MiB held for 32 channels.
  static constexpr int DefaultChunkRows = 65536;

 private:
  void PutChunks();
  void PutEntry(const std::string& name, const void* bytes, size_t size);
  [[noreturn]] void Fail(const std::string& what);

  OutputFile& output_;
  int chunkRows_;
  RecordingHeader header_;
  void* zip_ = nullptr;
  std::vector<float> chunk_;  // one chunk, channel by channel
  int filled_ = 0;            // rows in the chunk so far
  int chunksWritten_ = 0;     // per channel
  int64_t rowsWritten_ = 0;
  std::unique_ptr<RowStretches> withoutValues_;
  std::string stopNote_;
};

}  // namespace lumet
