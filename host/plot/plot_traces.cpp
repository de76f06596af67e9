// Per-column minimum and maximum of a channel's values, moved along as the
// live chart scrolls and resampled when it is laid out for a new width.
#include "host/plot/plot_traces.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/sinks/channel_scale.h"

namespace lumet {

namespace {
constexpr float Empty = std::numeric_limits<float>::infinity();
}  // namespace

TraceColumns::TraceColumns(int columns, int64_t plannedRows)
    : plannedRows_(std::max<int64_t>(plannedRows, 1)),
      low_(size_t(std::max(columns, 1)), Empty),
      high_(size_t(std::max(columns, 1)), -Empty) {}

void TraceColumns::ShiftLeft(int columns) {
  const size_t by = size_t(std::clamp(columns, 0, Columns()));
  std::move(low_.begin() + std::ptrdiff_t(by), low_.end(), low_.begin());
  std::move(high_.begin() + std::ptrdiff_t(by), high_.end(), high_.begin());
  std::fill(low_.end() - std::ptrdiff_t(by), low_.end(), Empty);
  std::fill(high_.end() - std::ptrdiff_t(by), high_.end(), -Empty);
}

void TraceColumns::Resample(int columns) {
  columns = std::max(columns, 1);
  const int old = Columns();
  if (columns == old) return;
  std::vector<float> low(size_t(columns), Empty), high(size_t(columns), -Empty);
  for (int i = 0; i < old; ++i) {
    if (!Has(i)) continue;
    // Old column i covers the new columns its rows fall in.
    const int first = int(int64_t(i) * columns / old);
    const int last = std::max(first, int((int64_t(i + 1) * columns - 1) / old));
    for (int c = first; c <= std::min(last, columns - 1); ++c) {
      low[size_t(c)] = std::min(low[size_t(c)], low_[size_t(i)]);
      high[size_t(c)] = std::max(high[size_t(c)], high_[size_t(i)]);
    }
  }
  low_ = std::move(low);
  high_ = std::move(high);
}

int TraceColumns::ColumnOf(int64_t row) const {
  return int(std::clamp<int64_t>(row * int64_t(low_.size()) / plannedRows_, 0, int64_t(low_.size()) - 1));
}

void TraceColumns::Add(int64_t row, float value) {
  if (IsOutOfBand(value) || !std::isfinite(value)) return;
  const size_t column = size_t(ColumnOf(row));
  low_[column] = std::min(low_[column], value);
  high_[column] = std::max(high_[column], value);
}

}  // namespace lumet
