// The host's graph control: a vertical scale beside a plot, labelled from the
// channel's display settings, with a menu button and drag-to-pan/zoom.
#pragma once

#include <string>
#include <vector>

#include "host/graph/graph_scale.h"
#include "lumet/host_records.h"
#include "toolbox/types.h"

namespace lumet {
// The host's commands among the items of an attached menu.
enum class GraphCommand : int16_t { None = 0, FullRange, ZoomIn, ZoomOut };
}  // namespace lumet

struct OpaqueGraph {
  GrafPtr port = nullptr;  // the port current when the control was made
  Rect bounds{};
  double top = 0.0;  // the displayed range, converter units
  double bottom = 0.0;
  double fullTop = 0.0;  // the range it was made with; "Auto Scale" returns to it
  double fullBottom = 0.0;
  int32_t flags = 0;
  int16_t labelSize = 9;
  int16_t labelFont = 21;
  int16_t titleSize = 9;
  int16_t titleFont = 1;
  std::string title;  // Mac Roman
  MenuRef menu = nullptr;
  std::vector<lumet::GraphCommand> itemCommands;  // the host's command of each menu item
  ChannelDisplayInfo info{};
  bool hasInfo = false;
  lumet::ScaleLabels labels;
};

namespace lumet {

// Cursor numbers GraphHitTest answers (SetCursorShape shows them).
enum class GraphCursor : int16_t { None = 0, Pan = 1, Zoom = 2, MenuButton = 3 };

// Layout inside the control's bounds.
Rect GraphMenuButton(const OpaqueGraph& graph);  // bottom-left corner, empty without a menu
Rect GraphScaleArea(const OpaqueGraph& graph);   // where tick labels may go

AxisMapping GraphMapping(const OpaqueGraph& graph);
AxisGrid GraphGrid(const OpaqueGraph& graph);

// Changes the displayed range, keeping it finite, ordered and of a sensible size.
void SetGraphRange(OpaqueGraph& graph, double top, double bottom);
// Scales the range by factor about the converter value anchor.
void ZoomGraph(OpaqueGraph& graph, double factor, double anchor);

// Draws the whole control into its port now; the port in use is kept.
void DrawGraph(const OpaqueGraph& graph, bool menuPressed = false);

// A mouse-down on the control: 0 when it was not on it, 2 when the last item of
// the attached menu was chosen, 1 when the control handled it.
int16_t ClickGraph(OpaqueGraph& graph, const EventRecord& event);

// The cursor to show at a point local to the control's port.
GraphCursor GraphCursorAt(const OpaqueGraph& graph, Point local, bool shiftDown);

}  // namespace lumet
