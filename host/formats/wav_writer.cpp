// Writes a recording as a 32-bit float WAV file, one track per channel, the
// converter values as delivered (full scale ±1), each channel's scale in its comment.
//
// The values the extension delivers in place of a reading (2^31, ±1e8) are
// stored as NaN, and the stretches without values are listed in the comment
// (wav_comment.h), as are the formulas (separators "," and "."), the seed and
// an early stop.
#include "host/formats/wav_writer.h"

#include <sndfile.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "host/formats/wav_comment.h"
#include "host/sinks/channel_scale.h"

namespace lumet {

namespace {

// The most rows one call delivers.
constexpr size_t MostRowsPerCall = 16000;

}  // namespace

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
  header_ = header;
  output_.Open();
  SF_INFO info{};
  info.samplerate = int(SamplesPerSecond(header.sampleInterval));
  info.channels = int(header.channels.size());
  info.format = SF_FORMAT_RF64 | SF_FORMAT_FLOAT;
  // The descriptor stays the output's: it syncs and closes it when complete.
  errno = 0;
  file_ = sf_open_fd(output_.Descriptor(), SFM_WRITE, &info, SF_FALSE);
  if (file_ == nullptr) Fail(sf_error(nullptr), sf_strerror(nullptr));
  if (container_ == WavContainer::RiffUnder4GiB) sf_command(file_, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
  rows_.resize(MostRowsPerCall * header.channels.size());
  withoutValues_ = std::make_unique<RowStretches>(header.channels.size(), header.sampleInterval);
}

void WavWriter::WriteRows(int64_t firstRow, const float* values, int rows) {
  const size_t width = header_.channels.size();
  const float none = std::numeric_limits<float>::quiet_NaN();
  for (int done = 0; done < rows;) {
    const int take = std::min<int>(rows - done, int(MostRowsPerCall));
    const float* from = values + size_t(done) * width;
    for (size_t r = 0, i = 0; r < size_t(take); ++r) {
      for (size_t c = 0; c < width; ++c, ++i) {
        const bool out = IsOutOfBand(from[i]);
        withoutValues_->Mark(StretchKind::WithoutValues, c, firstRow + done + int64_t(r), out);
        rows_[i] = out ? none : from[i];
      }
    }
    errno = 0;
    if (sf_writef_float(file_, rows_.data(), take) != take) Fail(sf_error(file_), sf_strerror(file_));
    done += take;
  }
  rowsWritten_ = firstRow + rows;
}

// Measurement channels sit at no speaker: the mask of the extensible format
// header is 0 for them. The library gives 4, 6 and 8 channels surround
// positions of its own, so the finished file's mask is set here, in the fmt
// chunk found by walking the chunks from the start.
void WavWriter::ClearChannelMask() {
  const int fd = output_.Descriptor();
  errno = 0;
  uint8_t chunk[8];
  for (off_t at = 12; pread(fd, chunk, sizeof chunk, at) == ssize_t(sizeof chunk);) {
    const uint32_t size =
        uint32_t(chunk[4]) | uint32_t(chunk[5]) << 8 | uint32_t(chunk[6]) << 16 | uint32_t(chunk[7]) << 24;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // WAVE_FORMAT_EXTENSIBLE: the mask follows 20 bytes into the chunk's data.
      const uint8_t none[4] = {0, 0, 0, 0};
      if (size < 24) break;
      if (pwrite(fd, none, sizeof none, at + 8 + 20) != ssize_t(sizeof none)) output_.Fail(errno);
      return;
    }
    if (std::memcmp(chunk, "data", 4) == 0) break;
    at += 8 + off_t(size) + off_t(size & 1);
  }
  if (errno != 0) output_.Fail(errno);
  throw OutputError("cannot write " + output_.Path() + ": no format chunk to set its channel mask in");
}

void WavWriter::MarkStoppedEarly(const std::string& note) { stopNote_ = note; }

void WavWriter::Finish(const ChannelFormulas& formulas) {
  withoutValues_->EndAt(rowsWritten_);
  const std::string comment = WavCommentText(header_, formulas, *withoutValues_, stopNote_);
  if (!comment.empty()) sf_set_string(file_, SF_STR_COMMENT, comment.c_str());
  errno = 0;
  const int closed = sf_close(file_);
  file_ = nullptr;
  if (closed != 0) Fail(closed, sf_error_number(closed));
  if (header_.channels.size() > 2) ClearChannelMask();
  output_.Close();
}

}  // namespace lumet
