// The preview graph and the range panel of the settings dialog.
#include "extension/dialog/preview_graph.h"

#include <cmath>

#include "extension/dialog/dialog_block.h"
#include "extension/dialog/dialog_items.h"
#include "extension/dialog/dialog_window.h"
#include "extension/dialog/plot_coordinates.h"
#include "extension/dialog/theme_drawing.h"
#include "extension/settings/channel_info.h"
#include "extension/settings/channel_output.h"
#include "extension/support/host_link.h"
#include "extension/support/resources.h"
#include "extension/support/strings.h"
#include "lumet/wire_codes.h"
#include "toolbox/dialogs.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/text.h"

namespace {

// The plot's inset in item 26: the graph control's strip on the left, the time
// axis below.
constexpr int16_t PlotInsetTop = 5;
constexpr int16_t PlotInsetLeft = 50;
constexpr int16_t PlotInsetBottom = 25;
constexpr int16_t PlotInsetRight = 5;
constexpr int16_t SpanArrowWidth = 14;
constexpr int16_t SpanArrowHeight = 12;
constexpr int16_t AxisLabelOverhang = 16;  // more than half the widest time label

// The display options of the host's graph control as the preview sets them at
// creation, each a flag bit and its state: what a bit shows is the host's to say.
// Some are set before the control is moved to its bounds, the rest after.
struct GraphOption {
  int32_t flag;
  uint8_t on;
};
constexpr GraphOption OptionsBeforeBounds[] = {{128, 0}, {32, 1}, {64, 1}};
constexpr GraphOption OptionsAfterBounds[] = {{4, 1}, {8, 0}};
constexpr int16_t GraphBoundsMode = 16;

constexpr int16_t AxisLabelFont = kFontIDHelvetica;
constexpr int16_t AxisTextSize = 9;
constexpr int16_t AxisLabelDecimals = 2;
constexpr int16_t LabelGap = 2;         // pixels on each side of a label kept clear
constexpr int16_t AxisTitleString = 5;  // "Time", followed by " (s)"

// The x mapping of the time axis, made afresh whenever the axis or the grid is
// drawn: timePerPoint from the span menu, xScale and xOrigin over the axis;
// answers the span and the tick step.
struct TimeAxis {
  double span;
  double step;
};

TimeAxis SetTimeAxisMapping(InstanceHandle h) {
  const SettingsHeader header = DialogBlockHeader(h);
  const double timePerPoint = SpanTimePerPoint((*h)->spanMenu, header.previewSpanItem, (*h)->previewPoints);
  const double span = timePerPoint * (*h)->previewPoints;
  const double step = host::RoundToNiceValue(span * 0.125, 0);
  LocalDataType& data = **h;
  data.timePerPoint = timePerPoint;
  data.xScale = (data.timeAxisRect.right - data.timeAxisRect.left) / span;
  data.xOrigin = data.timeAxisRect.left;
  return TimeAxis{span, step};
}

// Ticks along the top of the time axis, every second one a label candidate; a
// candidate is labelled (and its tick made a pixel longer) only when its label
// keeps clear of the previous label.
void DrawTimeTicks(InstanceHandle h, const TimeAxis& axis) {
  const Rect strip = (*h)->timeAxisRect;
  const double xScale = (*h)->xScale, xOrigin = (*h)->xOrigin;
  int32_t lastRight = -32767;
  bool candidate = true;
  ForEachAxisStep(0.0, axis.span, axis.step, [&](double t) {
    const int16_t x = PinnedPixel(t * xScale + xOrigin);
    if (x < strip.left || x > strip.right + 1) return;
    MoveTo(x, strip.top);
    LineTo(x, int16_t(strip.top + 1));
    if (candidate) {
      Str255 label;
      host::ValueToText(t, AxisLabelDecimals, 1, label);
      const int32_t half = StringWidth(label) / 2;
      if (x > lastRight + half + LabelGap) {
        lastRight = x + half + LabelGap;
        LineTo(x, int16_t(strip.top + 2));
        host::DrawTextAt(label, x, int16_t(strip.top + 8), 1);
      }
    }
    candidate = !candidate;
  });
}

void DrawAxisTitle(InstanceHandle h) {
  const Rect strip = (*h)->timeAxisRect;
  TextFont(applFont);
  TextSize(AxisTextSize);
  Str255Value title;
  ConcatStrings(title, ListString((*h)->stringList, AxisTitleString), StringFromText(" (s)"));
  host::DrawTextAt(title, int16_t((strip.left + strip.right) / 2), int16_t(strip.bottom - 6), 1);
  TextFont(systemFont);
  TextSize(0);
}

bool UsableMapping(double origin, double scale) {
  return std::isfinite(origin) && std::isfinite(scale) && scale != 0.0;
}

// Grid dots at the tick columns inside the plot, on the graph control's grid
// values, leaving out the plot's left column and its lowest pixel row.
void DrawGrid(InstanceHandle h) {
  const TimeAxis axis = SetTimeAxisMapping(h);
  GraphRef graph = (*h)->graph;
  Str255 text;
  GridRecord grid{};
  double yOrigin = 0.0, yScale = 0.0, yTop = 0.0, yBottom = 0.0;
  host::GraphGetYAxis(graph, text, &grid, &yOrigin, &yScale);
  host::GraphGetYRange(graph, &yTop, &yBottom);
  (*h)->yOrigin = yOrigin;
  (*h)->yScale = yScale;
  if (!UsableMapping(yOrigin, yScale)) return;

  const Rect plot = (*h)->plotRect;
  const double xScale = (*h)->xScale, xOrigin = (*h)->xOrigin;
  RGBColor saved;
  GetForeColor(&saved);
  host::SetChannelForeColor(GridColour);
  ForEachAxisStep(0.0, axis.span, axis.step, [&](double t) {
    const int16_t x = PinnedPixel(t * xScale + xOrigin);
    if (!(plot.left < x && x <= plot.right + 1)) return;
    ForEachAxisStep(grid.first, yTop, grid.step, [&](double y) {
      const int16_t v = PinnedPixel(y * yScale + yOrigin);
      if (plot.top <= v && v < plot.bottom - 1) {
        MoveTo(x, v);
        LineTo(x, v);
      }
    });
  });
  RGBForeColor(&saved);
}

// Values 0 to lastIndex of the channel at i × timeStep, joined by lines; a value
// that cannot be drawn (NonFiniteSample, or NaN) lifts the pen until the next one.
void DrawCurve(const ChannelSettings& channel, int32_t lastIndex, double timeStep, double xScale, double xOrigin,
               double yScale, double yOrigin) {
  bool lifted = true;
  for (int32_t i = 0; i <= lastIndex; ++i) {
    const double v = ScaleChannelOutput(i * timeStep, channel);
    if (!IsDrawableValue(v)) {
      lifted = true;
      continue;
    }
    const int16_t x = PinnedPixel(i * xScale + xOrigin);
    const int16_t y = PinnedPixel(v * yScale + yOrigin);
    if (lifted) {
      MoveTo(x, y);
      lifted = false;
    } else {
      LineTo(x, y);
    }
  }
}

// The continuous curve (previewPoints + 1 values over the plot) and, with
// showSampled, the curve as sampled at the block's rate.
void DrawCurves(DialogRef dialog, InstanceHandle h, const Rect& clip) {
  // A copy: the record may move at any host call; the program is the same handle.
  const ChannelSettings channel = (*h)->workingChannel;
  if (channel.program == nullptr) return;
  const Rect plot = (*h)->plotRect;
  const int16_t colour = int16_t(ChannelColourBase + (*h)->selectedChannel);
  const int32_t points = (*h)->previewPoints;
  const double timePerPoint = (*h)->timePerPoint;
  const int32_t plotWidth = plot.right - plot.left;

  // Without a graph control the curves use the whole range of the channel.
  double yOrigin = (*h)->yOrigin, yScale = (*h)->yScale;
  if ((*h)->graph == nullptr) {
    yScale = (plot.top - plot.bottom) / (NominalTop - NominalBottom);
    yOrigin = plot.bottom - NominalBottom * yScale;
  }

  host::LockHandle(channel.program);
  ClipRect(&clip);
  RGBColor saved;
  GetForeColor(&saved);
  host::SetChannelPenColor(colour);
  SampledCurve sampled;
  const SettingsHeader header = DialogBlockHeader(h);
  if (header.showSampled) {
    sampled = PlanSampledCurve(points * timePerPoint, RateSampleInterval(header.rateIndex), plotWidth);
    if (sampled.drawable) ForeColor(blackColor);
  }
  if (UsableMapping(yOrigin, yScale)) {
    double xScale = double(plotWidth) / points;
    double xOrigin = plot.left;
    DrawCurve(channel, points, timePerPoint, xScale, xOrigin, yScale, yOrigin);
    if (sampled.drawable) {
      host::SetChannelPenColor(colour);
      xScale = plotWidth / sampled.count;
      DrawCurve(channel, sampled.lastIndex, sampled.sampleStep, xScale, xOrigin, yScale, yOrigin);
    }
    (*h)->xScale = xScale;
    (*h)->xOrigin = xOrigin;
  }
  RGBForeColor(&saved);
  ClipToWindow(GetDialogWindow(dialog));
  host::UnlockHandle(channel.program);
}

}  // namespace

double RateSampleInterval(int16_t rateIndex) {
  IntervalRecord record{};
  host::GetRateInfo(rateIndex, 0, &record);
  return record.interval;
}

SampledCurve PlanSampledCurve(double span, double interval, int32_t plotWidth) {
  SampledCurve plan;
  const double count = span / interval;
  if (!(span > 0.0) || !(interval > 0.0) || !(count > 0.0) || !std::isfinite(count) || plotWidth < 1) return plan;
  plan.count = count;
  while (plan.count > 3.0 * plotWidth) plan.count *= 0.5;
  plan.sampleStep = span / plan.count;
  plan.lastIndex = int32_t(std::round(plan.count)) + 1;
  plan.drawable = true;
  return plan;
}

double SpanTimePerPoint(MenuRef menu, int16_t item, int16_t n) {
  double span = 1.0;
  if (menu != nullptr && item >= 1 && item <= CountMenuItems(menu)) {
    Str255 text;
    GetMenuItemText(menu, MenuItemIndex(item), text);
    const double value = host::TextToValue(text);
    if (value > 0.0 && std::isfinite(value)) span = value;
  }
  return span / (n < 1 ? 1 : n);
}

bool YMappingChanged(GraphRef graph, double oldOrigin, double oldScale) {
  if (graph == nullptr) return false;
  Str255 text;
  GridRecord grid{};
  double origin = 0.0, scale = 0.0;
  host::GraphGetYAxis(graph, text, &grid, &origin, &scale);
  return !(origin == oldOrigin) || !(scale == oldScale);
}

void SetGraphTitle(GraphRef graph, int16_t channel, uint8_t flag) {
  if (graph == nullptr) return;
  Str255 title;
  host::GetChannelTitle(channel, title);
  host::GraphSetTitle(graph, title, flag);
}

void UpdateGraphChannelInfo(InstanceHandle h) {
  GraphRef graph = (*h)->graph;
  if (graph == nullptr) return;
  const ChannelSettings channel = (*h)->workingChannel;
  ChannelDisplayInfo info{};
  FillDisplayInfoWithRange(&channel, &info);
  host::GraphSetChannelInfo(graph, &info);
}

void ReleaseGraph(GraphRef& graph) {
  if (graph == nullptr) return;
  host::DisposeGraph(graph);
  graph = nullptr;
}

void SetUpPreview(DialogRef dialog, InstanceHandle h) {
  Rect r;
  host::GetDialogItemRect(dialog, dialog_items::Preview, &r);
  Rect plot;
  SetRect(&plot, int16_t(r.left + PlotInsetLeft), int16_t(r.top + PlotInsetTop), int16_t(r.right - PlotInsetRight),
          int16_t(r.bottom - PlotInsetBottom));
  (*h)->plotRect = plot;
  const SettingsHeader header = DialogBlockHeader(h);

  Rect graphBounds;
  SetRect(&graphBounds, r.left, plot.top, int16_t(plot.left - 1), plot.bottom);
  GraphRef graph = host::NewGraph(&graphBounds, NominalTop, NominalBottom, 1, 1);
  (*h)->graph = graph;
  if (graph != nullptr) {
    for (const GraphOption& option : OptionsBeforeBounds) host::GraphSetFlag(graph, option.flag, option.on);
    host::GraphSetBounds(graph, &graphBounds, 1, GraphBoundsMode);
    for (const GraphOption& option : OptionsAfterBounds) host::GraphSetFlag(graph, option.flag, option.on);
    host::GraphSetFont(graph, AxisTextSize, AxisLabelFont, AxisTextSize, applFont);
    TheHostLink().UseExtensionResources();
    MenuRef graphMenu = LoadMenuCopy(GraphMenuId);
    TheHostLink().RestoreHostResources();
    (*h)->graphMenu = graphMenu;
    if (graphMenu != nullptr) {
      host::GraphAttachMenu(graph, graphMenu, 1);
      CheckMenuItem(graphMenu, CountMenuItems(graphMenu), header.showSampled != 0);
    }
  }

  Rect axis;
  SetRect(&axis, plot.left, int16_t(plot.bottom + 1), plot.right, r.bottom);
  (*h)->timeAxisRect = axis;
  Rect arrow;
  SetRect(&arrow, int16_t(axis.right - SpanArrowWidth), int16_t(axis.bottom - SpanArrowHeight), axis.right,
          axis.bottom);
  (*h)->spanPopupRect = arrow;

  TheHostLink().UseExtensionResources();
  MenuRef spanMenu = LoadMenuCopy(SpanMenuId);
  TheHostLink().RestoreHostResources();
  (*h)->spanMenu = spanMenu;
  if (spanMenu != nullptr) {
    const uint16_t count = CountMenuItems(spanMenu);
    for (uint16_t i = 1; i <= count; ++i) CheckMenuItem(spanMenu, i, i == header.previewSpanItem);
  }
  (*h)->previewPoints = PreviewPointCount;
  (*h)->timePerPoint = SpanTimePerPoint(spanMenu, header.previewSpanItem, PreviewPointCount);
}

void DrawPreview(DialogRef dialog, int16_t) {
  InstanceHandle h = DialogInstance(dialog);
  if (ConsumeRedrawSkip(h)) return;
  ThemeDrawingState theme;
  BeginThemedDraw(dialog, &theme);
  const Rect plot = (*h)->plotRect;
  MoveTo(int16_t(plot.left - 1), plot.top);
  LineTo(int16_t(plot.left - 1), plot.bottom);
  LineTo(plot.right, plot.bottom);

  // Labels are centred on their ticks, so they pass both ends of the axis: the
  // area erased before they are drawn again reaches as far.
  Rect axisArea = (*h)->timeAxisRect;
  axisArea.left = int16_t(axisArea.left - AxisLabelOverhang);
  axisArea.right = int16_t(axisArea.right + AxisLabelOverhang);
  EraseRect(&axisArea);
  TextFont(AxisLabelFont);
  TextSize(AxisTextSize);
  const TimeAxis axis = SetTimeAxisMapping(h);
  DrawTimeTicks(h, axis);
  DrawAxisTitle(h);
  const Rect arrow = (*h)->spanPopupRect;
  host::DrawThemeArrow(PopupArrowKind, DialogIsActive(dialog) ? ArrowNormal : ArrowInactive, arrow.left, arrow.top, 0);
  if ((*h)->graph != nullptr) host::GraphInvalidate((*h)->graph, 1);

  // The plot and the column just right of it, where the last value lies.
  Rect widened = plot;
  widened.right = int16_t(widened.right + 1);
  EraseToWhite(widened);
  if ((*h)->graph != nullptr) DrawGrid(h);
  DrawCurves(dialog, h, widened);
  EndThemedDraw(&theme);
}

void DrawRangePanel(DialogRef dialog, int16_t item) {
  InstanceHandle h = DialogInstance(dialog);
  ThemeDrawingState theme;
  BeginThemedDraw(dialog, &theme);
  Rect r;
  host::GetDialogItemRect(dialog, item, &r);
  ClipRect(&r);
  const ChannelSettings channel = (*h)->workingChannel;
  ChannelDisplayInfo info{};
  FillDisplayInfoWithRange(&channel, &info);
  Str255 title;
  host::GetDisplayLabel(&info, title);
  host::DrawGroupBox(title, &r, 0);
  ClipToWindow(GetDialogWindow(dialog));
  EndThemedDraw(&theme);
}
