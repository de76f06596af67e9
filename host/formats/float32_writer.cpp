// Writes a recording as raw samples: interleaved little-endian float32 in each
// channel's units, NaN where a formula has no value, and nothing else.
//
//   row 0: ch1 ch2 ... chN   row 1: ch1 ch2 ... chN   ...   (4 bytes each)
//
// The stream has no header: its reader is told the rate and the channel count
// (sox -t f32 -r RATE -c N, numpy.frombuffer(data, '<f4').reshape(-1, N)).
#include "host/formats/float32_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace lumet {

namespace {

// Rows converted and written at a time, at most.
constexpr int RowsPerWrite = 4096;

float LittleEndian(float value) {
  if constexpr (std::endian::native == std::endian::little) {
    return value;
  } else {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    bits = __builtin_bswap32(bits);
    std::memcpy(&value, &bits, sizeof(bits));
    return value;
  }
}

}  // namespace

void ToUnitFloats(const float* values, int rows, const std::vector<ChannelScale>& channels, float* out) {
  const size_t width = channels.size();
  const ChannelScale* scales = channels.data();
  for (int r = 0; r < rows; ++r) {
    for (size_t c = 0; c < width; ++c) {
      const float value = *values++;
      // The same expression as the CSV writer's, so both hold the same float.
      *out++ = LittleEndian(IsOutOfBand(value) ? std::numeric_limits<float>::quiet_NaN()
                                               : float(scales[c].centre + double(value) * scales[c].unitsPerConverter));
    }
  }
}

Float32Writer::Float32Writer(OutputFile& output) : output_(output) {}

void Float32Writer::Begin(const RecordingHeader& header) {
  channels_ = header.channels;
  converted_.resize(size_t(RowsPerWrite) * std::max<size_t>(channels_.size(), 1));
  output_.Open();
}

void Float32Writer::WriteRows(int64_t, const float* values, int rows) {
  const size_t width = channels_.size();
  std::FILE* file = output_.Open();
  for (int done = 0; done < rows;) {
    const int take = std::min(rows - done, RowsPerWrite);
    ToUnitFloats(values + size_t(done) * width, take, channels_, converted_.data());
    const size_t floats = size_t(take) * width;
    if (std::fwrite(converted_.data(), sizeof(float), floats, file) != floats) output_.Check();
    done += take;
  }
  output_.Check();
}

void Float32Writer::Finish(const ChannelFormulas&) { output_.Close(); }

}  // namespace lumet
