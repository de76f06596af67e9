// Labels, mapping and grid of the graph control's vertical scale.
#include "host/graph/graph_scale.h"

#include <cmath>
#include <cstdio>

#include "host/core/range_table.h"
#include "host/formatting/nice_value.h"
#include "toolbox/mac_roman.h"

namespace lumet {
namespace {

// The no-break space counts as blank because the extension may send one in place of units.
bool IsBlank(unsigned char c) { return c == ' ' || c == NoBreakSpace || c == '\t'; }

// Reads a Pascal string whose first byte is its length. The length is held to capacity - 1, the
// last index inside the field, so a wrong length byte cannot lead past its end. A text of blanks
// only gives an empty string, as length then falls below first.
std::string TrimmedUnits(const uint8_t* text, int capacity) {
  int length = text[0] < capacity ? text[0] : capacity - 1;
  int first = 1;
  while (first <= length && IsBlank(text[first])) ++first;
  while (length >= first && IsBlank(text[length])) --length;
  return std::string(reinterpret_cast<const char*>(text) + first, length >= first ? length - first + 1 : 0);
}

// The unit a range's values are written in: the one the range record names, or
// for a record without one, the unit its factor stands for.
std::string UnitOfRange(const RangeInfo& range, double displayFactor) {
  if (std::string unit = RangeUnit(range); !unit.empty()) return unit;
  if (displayFactor == 1e-3) return "mV";
  if (displayFactor == 1e-6) return "\xB5V";
  return displayFactor == 1.0 ? "V" : "";
}

}  // namespace

ScaleLabels LabelsFromDisplayInfo(const ChannelDisplayInfo& info) {
  ScaleLabels labels;
  double factor = info.variant.range.displayFactor;
  // A zero or non-finite factor would flatten all labels to one value, so it counts as 1, which
  // UnitOfRange then reads as volts when the range names no unit.
  if (!std::isfinite(factor) || factor == 0.0) factor = 1.0;
  const double perUnit = info.spanFactor * factor;
  labels.centre = std::isfinite(info.centre) ? info.centre : 0.0;
  // perUnit must never be zero, because GridFor divides by it.
  labels.perUnit = std::isfinite(perUnit) && perUnit != 0.0 ? perUnit : 1.0;
  if (info.explicitRange) {
    labels.units = TrimmedUnits(info.units, sizeof info.units);
    return labels;
  }
  labels.units = UnitOfRange(info.variant.range, factor);
  return labels;
}

AxisMapping MapRange(double top, double bottom, const Rect& bounds) {
  AxisMapping mapping;
  const double height = double(bounds.bottom) - double(bounds.top);
  const double span = top - bottom;
  // An empty span or height cannot be divided by. One value unit then takes one pixel, with top
  // still on bounds.top.
  if (span == 0.0 || !std::isfinite(span) || height <= 0.0) {
    mapping.scale = -1.0;
    mapping.origin = bounds.top + (std::isfinite(top) ? top : 0.0);
    return mapping;
  }
  // The scale is negative because pixels grow downwards. A range of 10 to -10 over pixels 0 to 200
  // gives scale -10 and origin 100, so 10 lands on 0 and -10 on 200.
  mapping.scale = -height / span;
  mapping.origin = bounds.bottom - bottom * mapping.scale;
  return mapping;
}

AxisGrid GridFor(double top, double bottom, int heightPixels, const ScaleLabels& labels, int minSpacing) {
  AxisGrid grid;
  const double span = top - bottom;
  const double perUnit = std::fabs(labels.perUnit);
  if (!(span > 0.0) || !std::isfinite(span) || heightPixels <= 0) {
    grid.first = std::isfinite(bottom) ? bottom : 0.0;
    grid.step = std::isfinite(span) && span > 0.0 ? span : 1.0;
    grid.labelStep = grid.step * perUnit;
    return grid;
  }
  // As many lines as fit at minSpacing: 200 pixels at 20 give 10. Rounding the step up afterwards
  // can only widen the spacing.
  const int lines = heightPixels / (minSpacing > 0 ? minSpacing : 1);
  const double rawStep = span * perUnit / (lines > 0 ? lines : 1);
  grid.labelStep = NiceValue(rawStep, RoundUpFlag);
  grid.step = grid.labelStep / perUnit;
  if (!(grid.step > 0.0) || !std::isfinite(grid.step)) {
    grid.step = span;
    grid.labelStep = span * perUnit;
  }
  // Converter values whose label is a multiple of labelStep lie on the lattice
  // zero + k × step, zero being where the label reads 0.
  const double zero = -labels.centre / labels.perUnit;
  // The small allowance keeps a line lying exactly on bottom when rounding makes the quotient a
  // hair too large.
  const double k = std::ceil((bottom - zero) / grid.step - 1e-9);
  grid.first = zero + k * grid.step;
  if (!std::isfinite(grid.first)) grid.first = bottom;
  const double order = std::log10(grid.labelStep);
  // A labelStep of 0.05 has order -1.3 and needs 2 decimals. The allowance stops 0.01 from getting
  // 3.
  grid.decimals = order >= 0 ? 0 : int(std::ceil(-order - 1e-9));
  if (grid.decimals > 9) grid.decimals = 9;
  return grid;
}

std::string LabelText(double c, const ScaleLabels& labels, const AxisGrid& grid, char decimalSeparator) {
  double value = labels.centre + c * labels.perUnit;
  // Noise around a zero label would print as "-0".
  if (std::fabs(value) < grid.labelStep * 1e-6) value = 0.0;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", grid.decimals, value);
  std::string out(text);
  for (char& ch : out) {
    if (ch == '.') ch = decimalSeparator;
  }
  // A small negative value can still round to "-0.0" at these decimals. The separator is already
  // replaced here, hence the search for both marks.
  if (out.size() > 1 && out[0] == '-' && out.find_first_not_of("0.,", 1) == std::string::npos) out.erase(0, 1);
  return out;
}

}  // namespace lumet
