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
  void Add(int64_t row, float value) { AddToColumn(ColumnOf(row), value); }
  // value into a column found once for a row's channels; out-of-band values are left out.
  void AddToColumn(int column, float value);
  // The span low to high of values already taken into a column (nothing when low > high).
  void Merge(int column, float low, float high);
  // Drops the first columns, moving the rest to the front; the freed columns are empty.
  void ShiftLeft(int columns);
  // Twice the rows over the same columns: each pair of columns becomes the
  // first half's column (a run that goes on past its planned rows).
  void DoubleSpan();
  // Columns over the first rows of these, each column spanning whole columns
  // of these (the one a row starts in): the same rows at a coarser resolution.
  TraceColumns Coarsened(int columns, int64_t rows) const;
  // The column of a row, and the first row a column holds.
  int ColumnOf(int64_t row) const;
  int64_t FirstRowOf(int column) const;
  int64_t PlannedRows() const { return plannedRows_; }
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
