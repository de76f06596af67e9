// What the chart keeps of each channel: the minimum and maximum of its values
// in each pixel column, so memory stays flat however long the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumet {

// The minimum and maximum of one channel's values in each of a number of
// columns, over a planned number of rows.
class TraceColumns {
 public:
  TraceColumns(int columns, int64_t plannedRows);
  void Add(int64_t row, float value);  // out-of-band values are left out
  // Drops the first columns, moving the rest to the front; the freed columns are empty.
  void ShiftLeft(int columns);
  // The same rows over another number of columns: each new column spans the
  // values of the old columns it covers (a chart laid out for a new width).
  void Resample(int columns);
  // The column of a row.
  int ColumnOf(int64_t row) const;
  bool Has(int column) const { return low_[size_t(column)] <= high_[size_t(column)]; }
  float Low(int column) const { return low_[size_t(column)]; }
  float High(int column) const { return high_[size_t(column)]; }
  int Columns() const { return int(low_.size()); }

 private:
  int64_t plannedRows_;
  std::vector<float> low_;
  std::vector<float> high_;
};

}  // namespace lumet
