// Per-column minimum and maximum of a channel's values, moved along as the
// live chart scrolls, widened as a run goes past its plan, coarsened for a chart.
#include "host/plot/plot_traces.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/sinks/channel_scale.h"

namespace lumet {

namespace {
// An empty column holds low = infinity and high = -infinity: Has is false, and the first value
// merged replaces both.
constexpr float Empty = std::numeric_limits<float>::infinity();
}  // namespace

// At least one column and one row, so the divisions in ColumnOf and FirstRowOf never meet a zero.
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

// Works in place: the target c / 2 is never past c, so a column is read before it is overwritten.
// Five columns become three: 0 and 1, 2 and 3, then 4 alone.
void TraceColumns::DoubleSpan() {
  const int columns = Columns();
  for (int c = 0; c < columns; ++c) {
    const size_t to = size_t(c / 2);
    low_[to] = c % 2 == 0 ? low_[size_t(c)] : std::min(low_[to], low_[size_t(c)]);
    high_[to] = c % 2 == 0 ? high_[size_t(c)] : std::max(high_[to], high_[size_t(c)]);
  }
  std::fill(low_.begin() + (columns + 1) / 2, low_.end(), Empty);
  std::fill(high_.begin() + (columns + 1) / 2, high_.end(), -Empty);
  plannedRows_ *= 2;
}

TraceColumns TraceColumns::Coarsened(int columns, int64_t rows) const {
  TraceColumns coarse(columns, rows);
  for (int c = 0; c < Columns(); ++c) {
    if (!Has(c)) continue;
    const int64_t first = FirstRowOf(c);
    // Without this stop, ColumnOf would clamp the later columns into the last coarse one.
    if (first >= coarse.plannedRows_) break;
    coarse.Merge(coarse.ColumnOf(first), low_[size_t(c)], high_[size_t(c)]);
  }
  return coarse;
}

// Row 250 of 1000 over 100 columns lies in column 25; rows past the plan fall into the last
// column.
int TraceColumns::ColumnOf(int64_t row) const {
  return int(std::clamp<int64_t>(row * int64_t(low_.size()) / plannedRows_, 0, int64_t(low_.size()) - 1));
}

int64_t TraceColumns::FirstRowOf(int column) const {
  // The least row r with r × columns ÷ plannedRows ≥ column.
  return (int64_t(column) * plannedRows_ + int64_t(low_.size()) - 1) / int64_t(low_.size());
}

void TraceColumns::AddToColumn(int column, float value) {
  // An infinity let in would stay as the column's extreme, whatever values came after it.
  if (IsOutOfBand(value) || !std::isfinite(value)) return;
  Merge(column, value, value);
}

void TraceColumns::Merge(int column, float low, float high) {
  if (low > high) return;
  low_[size_t(column)] = std::min(low_[size_t(column)], low);
  high_[size_t(column)] = std::max(high_[size_t(column)], high);
}

}  // namespace lumet
