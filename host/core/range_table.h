// The host's input ranges: range indices 5 to 20, from 10 V down to 100 µV.
#pragma once

#include <cstdint>
#include <string>

#include "lumet/host_records.h"

namespace lumet {

constexpr int16_t FirstRangeIndex = 5;
constexpr int16_t LastRangeIndex = 20;
// The range a channel that no extension drives reports (DefaultChannelRange): 10 V.
constexpr int16_t DefaultChannelRangeIndex = 5;

// Fills the record for a range index. An index outside 5..20 is clamped to the
// nearest range (below 5 gives 10 V, above 20 gives 100 µV): the extension
// clamps its own indices the same way, so an out-of-range index from a stored
// block still names a real range.
//
// Besides the four fields the extension reads, the host keeps in hostPrivate:
//   0 int16  the (clamped) range index
//   2 text   the unit, length-prefixed Mac OS Roman ("V", "mV", "µV"), 4 bytes
void FillRangeInfo(int16_t rangeIndex, RangeInfo& out);
constexpr int RangeUnitOffset = 2;
constexpr int RangeUnitCapacity = 4;  // length byte included

// The unit a range record names, as FillRangeInfo keeps it (Mac OS Roman): empty
// when the record holds none, or when its length byte does not fit the field (a
// record that did not come from this table).
std::string RangeUnit(const RangeInfo& range);

// The range index a range record names, as FillRangeInfo keeps it.
int16_t RangeIndexOf(const RangeInfo& range);

}  // namespace lumet
