// Range names: written from the range table, read back by their size in volts.
#include "host/core/range_names.h"

#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/core/range_table.h"
#include "toolbox/mac_roman.h"

namespace lumet {
namespace {

// An index becomes text through the record FillRangeInfo fills, and text becomes an index by
// comparing its size in volts with each table entry. Since only volts are compared, "0.5 V" and
// "500 mV" give the same index. No state is kept but a C locale, made on first use.
double RangeVolts(int16_t rangeIndex) {
  RangeInfo range;
  FillRangeInfo(rangeIndex, range);
  return range.fullScale * range.displayFactor;
}

// The factor of a unit to volts; 0 for a text that is no unit of voltage.
double UnitFactor(const std::string& unit) {
  if (unit == "V" || unit == "v") return 1;
  if (unit.empty() || (unit.back() != 'V' && unit.back() != 'v')) return 0;
  const std::string prefix = unit.substr(0, unit.size() - 1);
  if (prefix == "m") return 1e-3;
  if (prefix == "u" || prefix == "\xC2\xB5" || prefix == "\xCE\xBC") return 1e-6;
  return 0;
}

}  // namespace

std::string RangeName(int16_t rangeIndex) {
  RangeInfo range;
  FillRangeInfo(rangeIndex, range);
  char size[32];
  std::snprintf(size, sizeof size, "%g", range.fullScale);
  return std::string(size) + " " + MacRomanToUtf8(RangeUnit(range));
}

std::optional<int16_t> RangeIndexForName(const std::string& name) {
  // strtod would follow the process's locale, where the decimal point may be a comma; this one
  // fixes it as '.'.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  char* end = nullptr;
  const double size = strtod_l(name.c_str(), &end, cLocale);
  // Written as !(size > 0) so that NaN is turned away too.
  if (end == name.c_str() || !(size > 0) || !std::isfinite(size)) return std::nullopt;
  std::string unit(end);
  if (!unit.empty() && unit.front() == ' ') unit.erase(0, 1);
  const double factor = UnitFactor(unit);
  if (factor == 0) return std::nullopt;
  const double volts = size * factor;
  for (int16_t index = FirstRangeIndex; index <= LastRangeIndex; ++index) {
    const double table = RangeVolts(index);
    // Products such as 0.1 * 1e-3 and 100 * 1e-6 may differ in their last bits, so equality is
    // relative: 1e-13 V at 100 µV.
    if (std::fabs(volts - table) <= 1e-9 * table) return index;
  }
  return std::nullopt;
}

std::string RangeNameList() {
  std::string list;
  for (int16_t index = FirstRangeIndex; index <= LastRangeIndex; ++index) {
    list += (list.empty() ? "" : ", ") + RangeName(index);
  }
  return list;
}

}  // namespace lumet
