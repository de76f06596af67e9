// The preview of the channel being edited (user item 26): the host's graph
// control as its vertical scale, the plot with grid dots, the continuous and the
// sampled curve, the time axis with its span arrow; and the range panel (item 24).
#pragma once

#include <cstdint>

#include "extension/settings/local_data.h"
#include "toolbox/types.h"

// Number of preview points while the dialog runs; the curve has one value more.
constexpr int16_t PreviewPointCount = 271;

// At dialog opening, after the dialog exists: the plot and axis geometry from
// item 26, the graph control with menu 214, the span menu 213, previewPoints and
// timePerPoint. A missing graph control or menu leaves its field null.
void SetUpPreview(DialogRef dialog, InstanceHandle h);

// Draw procedure of item 26; also called directly with redrawSkips set to 0.
void DrawPreview(DialogRef dialog, int16_t item);
// Draw procedure of item 24: the group box titled from the working channel.
void DrawRangePanel(DialogRef dialog, int16_t item);

// Seconds of the span chosen by item of the span menu, divided by n. The span is
// 1 second without a menu, for an item the menu does not have, and for an item
// whose text is not a positive number; an n below 1 counts as 1.
double SpanTimePerPoint(MenuRef menu, int16_t item, int16_t n);

// Whether the graph control's vertical mapping differs from the one given (a
// NaN on either side counts as different); false without a graph control.
bool YMappingChanged(GraphRef graph, double oldOrigin, double oldScale);

// The host's title of the channel shown on the graph control.
void SetGraphTitle(GraphRef graph, int16_t channel, uint8_t flag);

// Hands the working channel's display settings to the graph control, if any.
void UpdateGraphChannelInfo(InstanceHandle h);

// Disposes of the graph control, if any, and leaves the variable null.
void ReleaseGraph(GraphRef& graph);

// Seconds between samples at a rate index, as the host's rate table gives them.
double RateSampleInterval(int16_t rateIndex);

// How the sampled curve is drawn over a plot plotWidth pixels wide: count (the
// samples in the span, halved until at most three per pixel column), the time
// between the values drawn, and the index of the last value (values 0 to
// lastIndex). Not drawable (drawable false) when the span, the interval, the
// width or the span's count of samples is not a positive finite number.
struct SampledCurve {
  bool drawable = false;
  double count = 0.0;
  double sampleStep = 0.0;
  int32_t lastIndex = -1;
};
SampledCurve PlanSampledCurve(double span, double interval, int32_t plotWidth);

// Calls visit(value) for value = first, first + step, first + 2 step, ... (by
// repeated addition) while value <= last. With a step that is not a positive
// finite number only first is visited; the walk also ends when adding the step
// no longer changes the value, and after MaxAxisSteps values.
constexpr int32_t MaxAxisSteps = 4096;
template <class Visit>
void ForEachAxisStep(double first, double last, double step, Visit visit) {
  const bool stepValid = step > 0.0 && step <= 1.7976931348623157e308;
  double value = first;
  for (int32_t k = 0; k < MaxAxisSteps && value <= last; ++k) {
    visit(value);
    const double next = value + step;
    if (!stepValid || !(next > value)) return;
    value = next;
  }
}
