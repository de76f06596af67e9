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

#include "lumet/wire_codes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  const size_t count = size_t(rows) * width;
  size_t done = 0;
#if defined(__SSE2__)
  if constexpr (std::endian::native == std::endian::little) {
    if (width > 0 && width <= size_t(MaxChannels)) {
      // Four values at a time: the value at i belongs to channel i % width, so
      // each channel's centre and factor are laid out again past the last
      // channel for the four that start at any channel.
      double centres[MaxChannels + 3];
      double factors[MaxChannels + 3];
      for (size_t k = 0; k < width + 3; ++k) {
        centres[k] = channels[k % width].centre;
        factors[k] = channels[k % width].unitsPerConverter;
      }
      const __m128 nonFinite = _mm_set1_ps(NonFiniteSample);
      const __m128 failed = _mm_set1_ps(FailedSample);
      const __m128 overRange = _mm_set1_ps(OverRangeSample);
      const __m128 none = _mm_set1_ps(std::numeric_limits<float>::quiet_NaN());
      size_t channel = 0;
      for (; done + 4 <= count; done += 4) {
        const __m128 value = _mm_loadu_ps(values + done);
        // The same operations as the CSV writer's, in the same order: the same floats.
        const __m128d low = _mm_add_pd(_mm_loadu_pd(centres + channel),
                                       _mm_mul_pd(_mm_cvtps_pd(value), _mm_loadu_pd(factors + channel)));
        const __m128d high =
            _mm_add_pd(_mm_loadu_pd(centres + channel + 2),
                       _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(value, value)), _mm_loadu_pd(factors + channel + 2)));
        const __m128 units = _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
        const __m128 outOfBand = _mm_or_ps(_mm_or_ps(_mm_cmpunord_ps(value, value), _mm_cmpeq_ps(value, nonFinite)),
                                           _mm_or_ps(_mm_cmpeq_ps(value, failed), _mm_cmpeq_ps(value, overRange)));
        _mm_storeu_ps(out + done, _mm_or_ps(_mm_and_ps(outOfBand, none), _mm_andnot_ps(outOfBand, units)));
        channel = (channel + 4) % width;
      }
    }
  }
#endif
  for (; done < count; ++done) {
    const float value = values[done];
    const ChannelScale& scale = channels[done % width];
    // The same expression as the CSV writer's, so both hold the same float.
    out[done] = LittleEndian(IsOutOfBand(value) ? std::numeric_limits<float>::quiet_NaN()
                                                : float(scale.centre + double(value) * scale.unitsPerConverter));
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
  // Someone may be reading the stream as it is written.
  if (output_.IsStandardOutput()) std::fflush(file);
  output_.Check();
}

void Float32Writer::Finish(const ChannelFormulas&) { output_.Close(); }

}  // namespace lumet
