// Stretches of rows in which a channel had no value, was beyond the
// converter's reach, or was clipped, as every output lists them.
#include "host/sinks/row_stretches.h"

#include <cmath>

#include "host/sinks/channel_texts.h"
#include "host/sinks/recording_sink.h"

namespace lumet {

// Turns per-row marks into a bounded list of stretches. Mark opens a stretch at its first row
// inside and calls Close at the first row outside; EndAt closes what is still open after the last
// row. Each kind and channel pair has its own slot in open_ and last_, while all pairs share the
// one list and its limit.
RowStretches::RowStretches(size_t channels, double sampleInterval)
    : channels_(channels),
      mergeRows_(SamplesPerSecond(sampleInterval) / 10),
      open_(channels * StretchKindCount, -1),
      last_(channels * StretchKindCount, -1) {}

void RowStretches::Close(StretchKind kind, size_t channel, int64_t end) {
  const size_t slot = size_t(kind) * channels_ + channel;
  const int64_t start = open_[slot];
  open_[slot] = -1;
  // At 1000 samples per second mergeRows_ is 100: after a kept stretch ending at 250, one starting
  // at 300 extends it (gap 50), but one starting at 350 is separate (gap 100). Merging needs no
  // new entry, so it still works when the list is full.
  if (const int last = last_[slot]; last >= 0 && start - kept_[size_t(last)].end < mergeRows_) {
    kept_[size_t(last)].end = end;
    kept_[size_t(last)].merged = true;
  } else if (kept_.size() < MostStretchesListed) {
    last_[slot] = int(kept_.size());
    // Entries are added as stretches close, so the list is not necessarily sorted by start row.
    kept_.push_back({int(channel), kind, start, end, false});
  } else {
    ++notKept_[size_t(kind)];
  }
}

void RowStretches::EndAt(int64_t end) {
  for (size_t kind = 0; kind < StretchKindCount; ++kind) {
    for (size_t c = 0; c < channels_; ++c)
      if (open_[kind * channels_ + c] >= 0) Close(StretchKind(kind), c, end);
  }
}

std::vector<RowStretches::Uncounted> RowStretches::NotKeptByKind() const {
  std::vector<Uncounted> kinds;
  for (size_t kind = 0; kind < StretchKindCount; ++kind) {
    if (notKept_[kind] > 0)
      kinds.push_back({std::string("stretches ") + StretchKindName(StretchKind(kind)), notKept_[kind]});
  }
  return kinds;
}

const char* StretchKindName(StretchKind kind) {
  switch (kind) {
    case StretchKind::WithoutValues:
      return "without values";
    case StretchKind::BeyondReach:
      return "beyond reach";
    case StretchKind::Clipped:
      return "clipped";
  }
  return "";
}

std::string StretchName(const RowStretch& stretch) {
  return std::string(stretch.merged ? "partly " : "") + StretchKindName(stretch.kind);
}

// Dividing by the whole rate rounds once: row 1001 at 2000 samples per second is 1001 ÷ 2000.
// Multiplying by an already rounded interval could round twice.
double RowSeconds(int64_t row, double sampleInterval) { return double(row) / double(SamplesPerSecond(sampleInterval)); }

std::string StretchTimes(const RowStretch& stretch, double sampleInterval) {
  return NineDigitText(RowSeconds(stretch.start, sampleInterval)) + " s to " +
         NineDigitText(RowSeconds(stretch.end, sampleInterval)) + " s";
}

}  // namespace lumet
