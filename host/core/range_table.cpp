// The range table and the GetRangeInfo and DefaultChannelRange services.
#include "host/core/range_table.h"

#include <algorithm>
#include <cstring>

#include "host/core/service_registry.h"
#include "lumet/wire_codes.h"
#include "toolbox/pascal_text.h"

namespace lumet {
namespace {

// FillRangeInfo turns a row of one constant table into a record, and both services go through it.
// RangeUnit and RangeIndexOf read back the bytes it writes to hostPrivate, so the writing and
// reading sides must change together. The services register themselves during static
// initialisation.
struct RangeEntry {
  double fullScale;      // in the range's unit
  double displayFactor;  // the unit in volts
  const char* unit;      // Mac OS Roman
};

// Index 5 first.
constexpr RangeEntry Ranges[] = {
    {10, 1, "V"},      {5, 1, "V"},          {2, 1, "V"},          {1, 1, "V"},
    {500, 1e-3, "mV"}, {200, 1e-3, "mV"},    {100, 1e-3, "mV"},    {50, 1e-3, "mV"},
    {20, 1e-3, "mV"},  {10, 1e-3, "mV"},     {5, 1e-3, "mV"},      {2, 1e-3, "mV"},
    {1, 1e-3, "mV"},   {500, 1e-6, "\xB5V"}, {200, 1e-6, "\xB5V"}, {100, 1e-6, "\xB5V"},
};
// 20 - 5 + 1 = 16 rows; a row added without moving LastRangeIndex stops the build.
static_assert(std::size(Ranges) == LastRangeIndex - FirstRangeIndex + 1);

void HostGetRangeInfo(int16_t rangeIndex, int16_t, RangeInfo* out) {
  if (out != nullptr) FillRangeInfo(rangeIndex, *out);
}

void HostDefaultChannelRange(RangeInfo* out) {
  if (out != nullptr) FillRangeInfo(DefaultChannelRangeIndex, *out);
}

}  // namespace

void FillRangeInfo(int16_t rangeIndex, RangeInfo& out) {
  int16_t index = std::clamp(rangeIndex, FirstRangeIndex, LastRangeIndex);
  // Index 9 picks row 4, 500 mV.
  const RangeEntry& range = Ranges[index - FirstRangeIndex];
  // Clearing first leaves no old bytes of the caller's record behind the unit text.
  std::memset(&out, 0, sizeof out);
  std::memcpy(out.hostPrivate, &index, sizeof index);
  size_t unitLength = std::strlen(range.unit);
  out.hostPrivate[RangeUnitOffset] = uint8_t(unitLength);
  // The longest unit has 2 bytes, so with its length byte it fills 3 of the 4.
  std::memcpy(out.hostPrivate + RangeUnitOffset + 1, range.unit, unitLength);
  out.fullScale = range.fullScale;
  out.displayFactor = range.displayFactor;
  out.upperLimit = ConverterMax;
  out.lowerLimit = ConverterMin;
}

std::string RangeUnit(const RangeInfo& range) {
  const uint8_t* text = range.hostPrivate + RangeUnitOffset;
  // At most 3 characters fit after the length byte.
  if (text[0] >= RangeUnitCapacity) return {};
  return FromPascal(text);
}

// The stored index is not checked: a zeroed record gives 0, which is no range.
int16_t RangeIndexOf(const RangeInfo& range) {
  int16_t index = 0;
  std::memcpy(&index, range.hostPrivate, sizeof index);
  return index;
}

LUMET_SERVICE(GetRangeInfo, HostGetRangeInfo);
LUMET_SERVICE(DefaultChannelRange, HostDefaultChannelRange);

}  // namespace lumet
