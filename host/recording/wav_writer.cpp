// Writes a recording as a 32-bit float WAV file, one track per channel, the
// converter values as delivered (full scale ±1), formulas in its comment.
#include "host/recording/wav_writer.h"

#include <sndfile.h>

#include <cerrno>
#include <cmath>

namespace lumet {

WavWriter::WavWriter(OutputFile& output, WavContainer container) : output_(output), container_(container) {
  if (output_.IsStandardOutput()) throw OutputError("a WAV recording needs a file name, not -");
}

WavWriter::~WavWriter() {
  if (file_ != nullptr) sf_close(file_);
}

void WavWriter::Fail(int libraryError, const char* libraryText) {
  // libsndfile writes through our descriptor, so a failed write leaves the system's reason.
  if (libraryError == SF_ERR_SYSTEM && errno != 0) output_.Fail(errno);
  throw OutputError("cannot write " + output_.Path() + ": " + libraryText);
}

void WavWriter::Begin(const RecordingHeader& header) {
  output_.Open();
  SF_INFO info{};
  info.samplerate = int(std::lround(1.0 / header.sampleInterval));
  info.channels = int(header.channels.size());
  info.format = SF_FORMAT_RF64 | SF_FORMAT_FLOAT;
  // The descriptor stays the output's: it syncs and closes it when complete.
  errno = 0;
  file_ = sf_open_fd(output_.Descriptor(), SFM_WRITE, &info, SF_FALSE);
  if (file_ == nullptr) Fail(sf_error(nullptr), sf_strerror(nullptr));
  if (container_ == WavContainer::RiffUnder4GiB) sf_command(file_, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
}

void WavWriter::WriteRows(int64_t, const float* values, int rows) {
  errno = 0;
  if (sf_writef_float(file_, values, rows) != rows) Fail(sf_error(file_), sf_strerror(file_));
}

void WavWriter::MarkStoppedEarly(const std::string& note) { stopNote_ = note; }

void WavWriter::Finish(const ChannelFormulas& formulas) {
  std::string comment;
  for (const auto& [channel, formula] : formulas) {
    if (!comment.empty()) comment += '\n';
    comment += "channel " + std::to_string(channel) + ": " + formula;
  }
  if (!stopNote_.empty()) comment += (comment.empty() ? "" : "\n") + std::string("stopped early: ") + stopNote_;
  if (!comment.empty()) sf_set_string(file_, SF_STR_COMMENT, comment.c_str());
  errno = 0;
  const int closed = sf_close(file_);
  file_ = nullptr;
  if (closed != 0) Fail(closed, sf_error_number(closed));
  output_.Close();
}

}  // namespace lumet
