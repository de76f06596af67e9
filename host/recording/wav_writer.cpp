// Writes a recording as a 32-bit float WAV file, one track per channel, the
// converter values as delivered (full scale ±1), formulas in its comment.
#include "host/recording/wav_writer.h"

#include <sndfile.h>

#include <cmath>
#include <stdexcept>

namespace lumet {

WavWriter::WavWriter(std::string path) : output_(std::move(path)) {
  if (output_.IsStandardOutput()) throw std::runtime_error("a WAV recording needs a file name, not -");
}

WavWriter::~WavWriter() {
  if (file_ != nullptr) sf_close(file_);
}

void WavWriter::Begin(const RecordingHeader& header) {
  SF_INFO info{};
  info.samplerate = int(std::lround(1.0 / header.sampleInterval));
  info.channels = int(header.channels.size());
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  file_ = sf_open(output_.TemporaryPath().c_str(), SFM_WRITE, &info);
  if (file_ == nullptr) throw std::runtime_error("cannot write " + output_.Path() + ": " + sf_strerror(nullptr));
}

void WavWriter::WriteRows(int64_t, const float* values, int rows) {
  if (sf_writef_float(file_, values, rows) != rows) {
    throw std::runtime_error("cannot write " + output_.Path() + ": " + sf_strerror(file_));
  }
}

void WavWriter::Finish(const ChannelFormulas& formulas) {
  std::string comment;
  for (const auto& [channel, formula] : formulas) {
    if (!comment.empty()) comment += '\n';
    comment += "channel " + std::to_string(channel) + ": " + formula;
  }
  if (!comment.empty()) sf_set_string(file_, SF_STR_COMMENT, comment.c_str());
  const int closed = sf_close(file_);
  file_ = nullptr;
  if (closed != 0) throw std::runtime_error("cannot write " + output_.Path());
  output_.Commit();
}

}  // namespace lumet
