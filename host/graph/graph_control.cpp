// Layout and range handling of the graph control.
#include "host/graph/graph_control.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "toolbox/quickdraw.h"

namespace lumet {
namespace {

// Limits that keep the range usable however far the user drags: converter
// values up to ±1e6, spans between 1e-6 and 1e6.
constexpr double MaxMagnitude = 1e6;
constexpr double MinSpan = 1e-6;
constexpr double MaxSpan = 1e6;

// Tick labels are kept this far apart, in pixels.
constexpr int LabelSpacing = 24;

}  // namespace

Rect GraphMenuButton(const OpaqueGraph& graph) {
  Rect button{0, 0, 0, 0};
  if (graph.menu == nullptr) return button;
  button.left = int16_t(graph.bounds.left + 2);
  button.right = int16_t(button.left + 14);
  button.bottom = int16_t(graph.bounds.bottom - 1);
  button.top = int16_t(button.bottom - 12);
  return button;
}

Rect GraphScaleArea(const OpaqueGraph& graph) {
  Rect area = graph.bounds;
  if (!graph.title.empty()) area.top = int16_t(area.top + 13);
  area.bottom = int16_t(area.bottom - 15);  // the menu button and the units
  return area;
}

AxisMapping GraphMapping(const OpaqueGraph& graph) { return MapRange(graph.top, graph.bottom, graph.bounds); }

AxisGrid GraphGrid(const OpaqueGraph& graph) {
  return GridFor(graph.top, graph.bottom, graph.bounds.bottom - graph.bounds.top, graph.labels, LabelSpacing);
}

void SetGraphRange(OpaqueGraph& graph, double top, double bottom) {
  if (!std::isfinite(top) || !std::isfinite(bottom)) return;
  if (top < bottom) std::swap(top, bottom);
  const double span = top - bottom;
  const double centre = (top + bottom) * 0.5;
  if (span >= MinSpan && span <= MaxSpan && std::fabs(centre) <= MaxMagnitude) {
    graph.top = top;  // a usable range is kept exactly as given
    graph.bottom = bottom;
    return;
  }
  const double keptSpan = std::clamp(span, MinSpan, MaxSpan);
  const double keptCentre = std::clamp(centre, -MaxMagnitude, MaxMagnitude);
  graph.top = keptCentre + keptSpan * 0.5;
  graph.bottom = keptCentre - keptSpan * 0.5;
}

void ZoomGraph(OpaqueGraph& graph, double factor, double anchor) {
  if (!(factor > 0.0) || !std::isfinite(factor) || !std::isfinite(anchor)) return;
  SetGraphRange(graph, anchor + (graph.top - anchor) * factor, anchor + (graph.bottom - anchor) * factor);
}

GraphCursor GraphCursorAt(const OpaqueGraph& graph, Point local, bool shiftDown) {
  if (!PtInRect(local, &graph.bounds)) return GraphCursor::None;
  const Rect button = GraphMenuButton(graph);
  if (graph.menu != nullptr && PtInRect(local, &button)) return GraphCursor::MenuButton;
  return shiftDown ? GraphCursor::Zoom : GraphCursor::Pan;
}

}  // namespace lumet
