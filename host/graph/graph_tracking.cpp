// Mouse handling of the graph control: its menu button and dragging in the
// scale strip, which pans the displayed range (or zooms it with Shift).
#include <cmath>

#include "host/graph/graph_control.h"
#include "toolbox/events.h"
#include "toolbox/menus.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"

namespace lumet {
namespace {

// Dragging this many pixels doubles or halves the range when zooming.
constexpr double PixelsPerDoubling = 60.0;
// A drag ends at the latest after this many idle ticks (a lost mouse-up).
constexpr int MaxTrackingTicks = 60 * 60 * 10;

void Present() { toolbox::PresentIfChanged(); }

// Answers 2 when the menu's last item was chosen and 1 in all other cases, including a menu closed
// without a choice. The button is drawn pressed while the menu is open and released afterwards.
int16_t RunGraphMenu(OpaqueGraph& graph, const Rect& button) {
  DrawGraph(graph, true);
  Present();
  // A Point holds v before h, so this is the button's lower left corner. PopUpMenuSelect expects
  // it in global coordinates.
  Point where{button.bottom, button.left};
  LocalToGlobal(&where);
  // PopUpMenuSelect needs the menu in the menu list. hierMenu puts it there without a title in the
  // menu bar, and it is taken out again after the choice.
  InsertMenu(graph.menu, hierMenu);
  const int32_t chosen = PopUpMenuSelect(graph.menu, where.v, where.h, 1);
  DeleteMenu(GetMenuID(graph.menu));
  // The low word is the item number and the high word the menu's ID. Zero means no choice.
  const int16_t item = int16_t(chosen & 0xFFFF);
  int16_t answer = 1;
  if (chosen != 0 && item == int16_t(CountMenuItems(graph.menu))) {
    answer = 2;  // the extension's own item
  } else if (chosen != 0 && item >= 1 && item <= int16_t(graph.itemCommands.size())) {
    const double middle = (graph.top + graph.bottom) * 0.5;
    switch (graph.itemCommands[size_t(item - 1)]) {
      case GraphCommand::None:
        break;
      case GraphCommand::FullRange:
        SetGraphRange(graph, graph.fullTop, graph.fullBottom);
        break;
      case GraphCommand::ZoomIn:
        ZoomGraph(graph, 0.5, middle);
        break;
      case GraphCommand::ZoomOut:
        ZoomGraph(graph, 2.0, middle);
        break;
    }
  }
  DrawGraph(graph, false);
  Present();
  return answer;
}

void TrackDrag(OpaqueGraph& graph, Point start, bool zoom) {
  const double startTop = graph.top;
  const double startBottom = graph.bottom;
  const AxisMapping mapping = GraphMapping(graph);
  // The value under the mouse at the start, from the mapping solved for value. Zooming uses it as
  // the fixed point.
  const double anchor = (start.v - mapping.origin) / mapping.scale;
  // At scale -10 a pixel is worth 0.1. Dragging down 20 pixels adds 2 to both ends, which moves
  // the picture down with the mouse.
  const double valuePerPixel = -1.0 / mapping.scale;
  int lastOffset = 0;
  for (int ticks = 0; ticks < MaxTrackingTicks; ++ticks) {
    toolbox::CurrentPresenter().Poll();
    Point now;
    GetMouse(&now);
    const int offset = now.v - start.v;
    if (offset != lastOffset) {
      if (zoom) {
        // Each zoom starts from the range at mouse-down, so steps do not pile up: 60 pixels down
        // gives factor 2, and returning to the start gives factor 1.
        graph.top = startTop;
        graph.bottom = startBottom;
        ZoomGraph(graph, std::pow(2.0, offset / PixelsPerDoubling), anchor);
      } else {
        SetGraphRange(graph, startTop + offset * valuePerPixel, startBottom + offset * valuePerPixel);
      }
      DrawGraph(graph);
      Present();
      lastOffset = offset;
    }
    // Tested after the redraw, so the position read in the last round still counts.
    if (!WaitMouseUp()) break;
    if (!toolbox::CurrentPresenter().Idle(1)) break;
  }
}

}  // namespace

int16_t ClickGraph(OpaqueGraph& graph, const EventRecord& event) {
  if (event.what != mouseDown || graph.port == nullptr) return 0;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(graph.port);
  Point local = event.where;
  GlobalToLocal(&local);
  int16_t answer = 0;
  if (PtInRect(local, &graph.bounds)) {
    const Rect button = GraphMenuButton(graph);
    if (graph.menu != nullptr && PtInRect(local, &button)) {
      answer = RunGraphMenu(graph, button);
    } else {
      // Shift is taken from the click itself, so pressing or releasing it later does not switch
      // between pan and zoom.
      TrackDrag(graph, local, (event.modifiers & shiftKey) != 0);
      answer = 1;
    }
  }
  SetPort(saved);
  return answer;
}

}  // namespace lumet
