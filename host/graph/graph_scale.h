// The graph control's vertical scale: how converter units read as the
// channel's values, the pixel mapping of the displayed range, and its grid.
#pragma once

#include <string>

#include "lumet/host_records.h"
#include "toolbox/types.h"

namespace lumet {

// A converter value c reads as centre + c × perUnit, in units.
struct ScaleLabels {
  double centre = 0.0;
  double perUnit = 1.0;
  std::string units;  // Mac Roman; empty when the channel has none
};

// From the record the extension hands to GraphSetChannelInfo. Both forms read
// centre + c × spanFactor × displayFactor: for a derived range that is c times
// the range's full scale, in the range's unit (V, mV, µV); for an explicit
// range the channel's own value in the channel's units.
ScaleLabels LabelsFromDisplayInfo(const ChannelDisplayInfo& info);

// pixel v = value × scale + origin: top onto bounds.top, bottom onto bounds.bottom.
struct AxisMapping {
  double origin = 0.0;
  double scale = -1.0;
};
AxisMapping MapRange(double top, double bottom, const Rect& bounds);

// Grid lines at first + k × step (converter units, step > 0) where the labels
// are round numbers 1, 2 or 5 × 10^n apart and at least minSpacing pixels apart.
struct AxisGrid {
  double first = 0.0;
  double step = 1.0;
  double labelStep = 1.0;  // in the labels' units
  int decimals = 0;        // enough to tell the labels apart
};
AxisGrid GridFor(double top, double bottom, int heightPixels, const ScaleLabels& labels, int minSpacing);

// The label of converter value c with the grid's decimals and the host's separator.
std::string LabelText(double c, const ScaleLabels& labels, const AxisGrid& grid, char decimalSeparator);

}  // namespace lumet
