// Auto-range of the settings dialog.
#include "extension/dialog/auto_range.h"

#include <cmath>

#include "extension/dialog/channel_editing.h"
#include "extension/dialog/channel_list.h"
#include "extension/dialog/dialog_items.h"
#include "extension/dialog/preview_graph.h"
#include "extension/formula/formula_engine.h"
#include "extension/support/host_link.h"
#include "lumet/wire_codes.h"

namespace {

// Stands in for an infinite extreme, with its sign, so the range arithmetic gets finite numbers.
constexpr double InfiniteExtreme = 1000.0;
constexpr int16_t RoundNearest = 0;
constexpr int16_t RoundMagnitudeUp = 2048;

// The thresholds of one group of ranges: the first index whose threshold f
// exceeds is taken, the group's last index when f exceeds none.
struct RangeGroup {
  // A group needs last - first thresholds: 8 - 5 = 3 for volts, and MilliGroup fills all eight.
  // The zeros padding the shorter groups are not read.
  int16_t first;
  int16_t last;
  double thresholds[8];
};
constexpr RangeGroup VoltGroup{5, 8, {5, 2, 1}};
constexpr RangeGroup MilliGroup{9, 17, {200, 100, 50, 20, 10, 5, 2, 1}};
constexpr RangeGroup MicroGroup{18, 20, {200, 100}};

double Finite(double extreme) {
  if (extreme == -INFINITY) return -InfiniteExtreme;
  if (extreme == INFINITY) return InfiniteExtreme;
  return extreme;
}

}  // namespace

// Samples the formula at i * timePerPoint, starting from reversed infinities so that the first
// number replaces both. If no point counts, min comes back as 1000 and max as -1000, so check
// counted before trusting their order.
WaveformExtremes FindWaveformExtremes(Handle program, int32_t points, double timePerPoint) {
  double min = INFINITY, max = -INFINITY;
  bool counted = false;
  for (int32_t i = 0; i < points; ++i) {
    double v = 0.0;
    if (!EvaluateFormula(double(i) * timePerPoint, program, &v)) {
      // A failed evaluation still takes part in the extremes, as FailedSample; only
      // NonFiniteSample is left out.
      v = double(FailedSample);
    } else if (v == double(NonFiniteSample)) {
      continue;
    }
    if (v > max) max = v;
    if (v < min) min = v;
    // v == v is false for NaN, which also fails both comparisons above, so NaN points alone leave
    // counted false.
    counted = counted || v == v;
  }
  return WaveformExtremes{Finite(min), Finite(max), counted};
}

int16_t RangeIndexForMagnitude(int16_t current, double f) {
  const RangeGroup& group = current <= VoltGroup.last    ? VoltGroup
                            : current <= MilliGroup.last ? MilliGroup
                                                         : MicroGroup;
  for (int16_t index = group.first; index < group.last; ++index) {
    if (f > group.thresholds[index - group.first]) return index;
  }
  return group.last;
}

void AutoRange(DialogRef dialog, InstanceHandle h) {
  AutoEnableChannel(dialog, h);
  if (ReadChannelItems(dialog, 1, 1, h)) {
    Handle program = (*h)->workingChannel.program;
    host::LockHandle(program);
    const WaveformExtremes extremes = FindWaveformExtremes(program, (*h)->previewPoints, (*h)->timePerPoint);
    host::UnlockHandle(program);
    const double min = extremes.min, max = extremes.max;

    if ((*h)->workingChannel.explicitRange) {
      // Extremes on both sides of zero centre on 0; otherwise 2 and 6 start from 4. The distances
      // below are measured from the rounded centre, and the larger one serves both sides.
      const double centre = max > 0 && min < 0 ? 0.0 : host::RoundToNiceValue((max + min) * 0.5, RoundNearest);
      const double below = host::RoundToNiceValue(centre - min, RoundMagnitudeUp);
      const double above = host::RoundToNiceValue(max - centre, RoundMagnitudeUp);
      const double half = std::fmax(above, below);
      // With no value anywhere there is nothing to fit: the range stays as it
      // is rather than turning upside down (top 1000 below bottom).
      if (extremes.counted) {
        (*h)->workingChannel.top = centre + half;
        (*h)->workingChannel.bottom = centre - half;
      }
    } else {
      // The range is symmetric about zero, so a trough of -3 outweighs a peak of 1.
      const double a = host::RoundToNiceValue(-min, RoundMagnitudeUp);
      const double b = host::RoundToNiceValue(max, RoundMagnitudeUp);
      const double f = std::fmax(b, a);
      const int16_t index = RangeIndexForMagnitude((*h)->workingChannel.rangeIndex, f);
      (*h)->workingChannel.rangeIndex = index;
      (*h)->workingChannel.top = f;
      (*h)->workingChannel.bottom = -f;
      host::SetDialogItemValue(dialog, dialog_items::RangePopup, int16_t(index - dialog_items::RangePopupOffset));
    }
    ShowChannelValues(dialog, 0, h);
    // The range panel's title names the range: drawn again so it names the new one.
    DrawRangePanel(dialog, dialog_items::RangePanel);
    // Comes after both branches have changed workingChannel.
    StoreWorkingChannel(h);
    UpdateGraphChannelInfo(h);
    if ((*h)->graph != nullptr) host::GraphSetYRange((*h)->graph, NominalTop, NominalBottom);
  }
  (*h)->redrawSkips = 0;
  // Drawn even when ReadChannelItems returns false, since AutoEnableChannel has already run.
  DrawPreview(dialog, dialog_items::Preview);
  RedrawSelectedRow(dialog, h);
}
