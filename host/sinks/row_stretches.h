// Stretches of rows in which a channel had no value, was beyond the
// converter's reach, or was clipped, as every output lists them: stretches of
// one kind less than 0.1 s apart are one, the first MostStretchesListed kept.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/sinks/channel_scale.h"

namespace lumet {

enum class StretchKind {
  WithoutValues,  // 2^31 or -1e8: no value
  BeyondReach,    // +1e8: a value past the converter's reach, held at its clamp
  Clipped,        // a value beyond the range an output can store
};
constexpr size_t StretchKindCount = 3;

// Stretches listed at most, of all kinds together; further ones are only counted.
constexpr size_t MostStretchesListed = 64;

struct RowStretch {
  int channel = 0;  // index into the recording's channels
  StretchKind kind = StretchKind::WithoutValues;
  int64_t start = 0;
  int64_t end = 0;      // one past the stretch's last row
  bool merged = false;  // several stretches close together, with rows outside between them
};

class RowStretches {
 public:
  // Stretches of a kind fewer rows apart than a tenth of a second are one.
  RowStretches(size_t channels, double sampleInterval);

  // Row row of channel is inside a stretch of kind or not; rows of a channel come in order.
  void Mark(StretchKind kind, size_t channel, int64_t row, bool inside) {
    int64_t& open = open_[size_t(kind) * channels_ + channel];
    if (inside) {
      if (open < 0) open = row;
    } else if (open >= 0) {
      Close(kind, channel, row);
    }
  }
  // A delivered value: without a value, beyond reach, or neither.
  void MarkDelivered(size_t channel, int64_t row, float value) {
    Mark(StretchKind::WithoutValues, channel, row, IsWithoutValue(value));
    Mark(StretchKind::BeyondReach, channel, row, IsBeyondReach(value));
  }
  // Ends every stretch still open at row end (one past the last row recorded).
  void EndAt(int64_t end);

  const std::vector<RowStretch>& Kept() const { return kept_; }
  int64_t NotKept(StretchKind kind) const { return notKept_[size_t(kind)]; }
  // The kinds with stretches not kept: "stretches without values" and their count.
  struct Uncounted {
    std::string what;
    int64_t count;
  };
  std::vector<Uncounted> NotKeptByKind() const;

 private:
  void Close(StretchKind kind, size_t channel, int64_t end);

  size_t channels_;
  int64_t mergeRows_;
  std::vector<int64_t> open_;  // per kind and channel: first row of the open stretch, or -1
  std::vector<int> last_;      // per kind and channel: index in kept_ of its latest stretch, or -1
  std::vector<RowStretch> kept_;
  std::array<int64_t, StretchKindCount> notKept_{};
};

// "without values", "beyond reach", "clipped".
const char* StretchKindName(StretchKind kind);

// The stretch's kind as it is listed: "without values", or "partly without
// values" for several stretches listed as one.
std::string StretchName(const RowStretch& stretch);

// The time of a row as the nearest double to row ÷ rate (0.5005, not 0.5005000000000001).
double RowSeconds(int64_t row, double sampleInterval);

// "0.25 s to 0.5 s" for the rows of a stretch at the given interval.
std::string StretchTimes(const RowStretch& stretch, double sampleInterval);

}  // namespace lumet
