// The graph control's services in the host's table (slots 363 to 404): made
// in the current port, labelled from the channel, drawn on request.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/core/service_registry.h"
#include "host/graph/graph_control.h"
#include "toolbox/events.h"
#include "toolbox/menus.h"
#include "toolbox/pascal_text.h"
#include "toolbox/quickdraw.h"

namespace lumet {
namespace {

// The host's commands as its menus name them.
struct CommandName {
  const char* text;
  GraphCommand command;
};
// Texts are compared exactly, case included. Two texts lead to FullRange, so a menu may use
// either.
constexpr CommandName CommandNames[] = {
    {"Auto Scale", GraphCommand::FullRange},
    {"Full Range", GraphCommand::FullRange},
    {"Zoom In", GraphCommand::ZoomIn},
    {"Zoom Out", GraphCommand::ZoomOut},
};
// AppendMenu splits this at the semicolons and turns "-" into a dividing line. Each command text
// must also stand in CommandNames, or the lookup after the insertion would not find it.
constexpr const char* HostItems = "Auto Scale;Zoom In;Zoom Out;-";

// The command of each item (index 0 for item 1); the last item is never one.
std::vector<GraphCommand> FindGraphCommands(MenuRef menu) {
  const uint16_t count = CountMenuItems(menu);
  std::vector<GraphCommand> commands(count, GraphCommand::None);
  // The loop stops before the last item, so that one keeps None even if its text matches a
  // command. An empty menu gives an empty list.
  for (uint16_t i = 1; i < count; ++i) {
    Str255 text;
    GetMenuItemText(menu, i, text);
    const std::string name = FromPascal(text);
    for (const CommandName& known : CommandNames) {
      if (name == known.text) commands[i - 1] = known.command;
    }
  }
  return commands;
}

// Saves the menu's items, empties it, then appends the host's four entries followed by the saved
// ones. Text, mark and enabled state are all that is carried over, and each old item's number
// grows by four.
void PutHostCommandsFirst(MenuRef menu) {
  struct Item {
    Str255 text;
    int16_t mark;
    bool enabled;
  };
  const uint16_t count = CountMenuItems(menu);
  std::vector<Item> items(count);
  for (uint16_t i = 1; i <= count; ++i) {
    GetMenuItemText(menu, i, items[i - 1].text);
    GetItemMark(menu, i, &items[i - 1].mark);
    items[i - 1].enabled = IsMenuItemEnabled(menu, i);
  }
  while (CountMenuItems(menu) > 0) DeleteMenuItem(menu, CountMenuItems(menu));
  Str255 hostItems;
  ToPascal(HostItems, hostItems);
  AppendMenu(menu, hostItems);
  for (const Item& item : items) {
    // AppendMenu is used for a divider because it gives "-" its special meaning. Other texts go
    // through AppendMenuItemText, which takes them literally, so a semicolon or parenthesis in an
    // item stays plain text.
    if (item.text[0] == 1 && item.text[1] == '-') {
      AppendMenu(menu, item.text);
    } else {
      AppendMenuItemText(menu, item.text);
    }
    // The item just appended is the last one, so the count is its number.
    const uint16_t index = CountMenuItems(menu);
    SetItemMark(menu, index, item.mark);
    if (!item.enabled) DisableMenuItem(menu, index);
  }
}

// Gives null without a current port or with a missing or empty rectangle. The port current at this
// moment is the one the graph draws in from then on. The caller owns the graph until it passes it
// to DisposeGraph.
GraphRef HostNewGraph(const Rect* bounds, double top, double bottom, uint8_t, uint8_t) {
  GrafPtr port = nullptr;
  GetPort(&port);
  if (bounds == nullptr || port == nullptr || bounds->bottom <= bounds->top || bounds->right <= bounds->left) {
    return nullptr;
  }
  auto* graph = new OpaqueGraph;
  graph->port = port;
  graph->bounds = *bounds;
  SetGraphRange(*graph, top, bottom);
  // The full range is read back from the graph after SetGraphRange rather than taken from the
  // arguments, so FullRange later returns to the very range the graph started with.
  graph->fullTop = graph->top;
  graph->fullBottom = graph->bottom;
  return graph;
}

// Null is accepted, since delete ignores it.
void HostDisposeGraph(GraphRef graph) { delete graph; }

// Display options are kept; this control draws the same whichever are set.
void HostGraphSetFlag(GraphRef graph, int32_t flag, uint8_t on) {
  if (graph == nullptr) return;
  // flag is a bit mask: its bits are set or cleared together and the others stay as they were.
  graph->flags = on ? (graph->flags | flag) : (graph->flags & ~flag);
}

// The rectangle is copied but nothing is drawn here, so the change shows at the next drawing.
void HostGraphSetBounds(GraphRef graph, const Rect* bounds, uint8_t, int16_t) {
  if (graph != nullptr && bounds != nullptr) graph->bounds = *bounds;
}

void HostGraphSetFont(GraphRef graph, int16_t labelSize, int16_t labelFont, int16_t titleSize, int16_t titleFont) {
  if (graph == nullptr) return;
  graph->labelSize = labelSize;
  graph->labelFont = labelFont;
  graph->titleSize = titleSize;
  graph->titleFont = titleFont;
}

// The host's commands are found among the menu's items by their texts; a menu
// without any gets them put in front of its own items, so that its last item,
// the extension's, stays last.
void HostGraphAttachMenu(GraphRef graph, MenuRef menu, uint8_t) {
  if (graph == nullptr) return;
  graph->menu = menu;
  // Cleared before the null test, so that detaching a menu leaves no commands of the earlier one
  // behind.
  graph->itemCommands.clear();
  if (menu == nullptr) return;
  graph->itemCommands = FindGraphCommands(menu);
  if (std::any_of(graph->itemCommands.begin(), graph->itemCommands.end(),
                  [](GraphCommand c) { return c != GraphCommand::None; })) {
    return;
  }
  PutHostCommandsFirst(menu);
  // The insertion moved the items, so the first list no longer fits. Now items 1 to 3 are
  // FullRange, ZoomIn and ZoomOut, and item 4, the divider, is None.
  graph->itemCommands = FindGraphCommands(menu);
}

void HostGraphSetChannelInfo(GraphRef graph, const ChannelDisplayInfo* info) {
  if (graph == nullptr || info == nullptr) return;
  // The graph keeps its own copy, and the labels are worked out from that copy once, here. A later
  // change to the caller's record has no effect until it is handed over again.
  std::memcpy(&graph->info, info, sizeof graph->info);
  graph->hasInfo = true;
  graph->labels = LabelsFromDisplayInfo(graph->info);
}

void HostGraphSetTitle(GraphRef graph, ConstStr255Param title, uint8_t) {
  if (graph != nullptr) graph->title = FromPascal(title);
}

void HostGraphSetYRange(GraphRef graph, double top, double bottom) {
  if (graph != nullptr) SetGraphRange(*graph, top, bottom);
}

void HostGraphGetYRange(GraphRef graph, double* top, double* bottom) {
  // With no graph the caller's variables stay untouched. Either pointer may be null when only one
  // end is wanted.
  if (graph == nullptr) return;
  if (top != nullptr) *top = graph->top;
  if (bottom != nullptr) *bottom = graph->bottom;
}

// The text is the scale's units; the grid's private bytes hold its label step.
void HostGraphGetYAxis(GraphRef graph, StringPtr text, GridRecord* grid, double* origin, double* scale) {
  if (graph == nullptr) return;
  // Mapping and grid are worked out afresh from the current range and bounds, so the answer
  // follows every pan and zoom.
  const AxisMapping mapping = GraphMapping(*graph);
  const AxisGrid axis = GraphGrid(*graph);
  ToPascal(graph->labels.units, text);
  if (grid != nullptr) {
    grid->first = axis.first;
    grid->step = axis.step;
    std::memcpy(grid->hostPrivate, &axis.labelStep, sizeof grid->hostPrivate);
  }
  if (origin != nullptr) *origin = mapping.origin;
  if (scale != nullptr) *scale = mapping.scale;
}

void HostGraphInvalidate(GraphRef graph, uint8_t) {
  if (graph != nullptr) DrawGraph(*graph);
}

int16_t HostGraphClick(GraphRef graph, const EventRecord* event) {
  if (graph == nullptr || event == nullptr) return 0;
  return ClickGraph(*graph, *event);
}

int16_t HostGraphHitTest(Point where, GraphRef graph) {
  if (graph == nullptr) return 0;
  // A hit test comes without an event, so Shift is read from the keyboard at the time of the call.
  // A click takes it from the event's modifiers instead.
  return static_cast<int16_t>(GraphCursorAt(*graph, where, toolbox::IsKeyDown(kVirtualShiftKey)));
}

}  // namespace

// The functions above have internal linkage and cannot be called by name from other files. These
// lines offer them under their service names.
LUMET_SERVICE(NewGraph, HostNewGraph);
LUMET_SERVICE(DisposeGraph, HostDisposeGraph);
LUMET_SERVICE(GraphSetFlag, HostGraphSetFlag);
LUMET_SERVICE(GraphSetBounds, HostGraphSetBounds);
LUMET_SERVICE(GraphSetFont, HostGraphSetFont);
LUMET_SERVICE(GraphAttachMenu, HostGraphAttachMenu);
LUMET_SERVICE(GraphSetChannelInfo, HostGraphSetChannelInfo);
LUMET_SERVICE(GraphSetTitle, HostGraphSetTitle);
LUMET_SERVICE(GraphSetYRange, HostGraphSetYRange);
LUMET_SERVICE(GraphGetYRange, HostGraphGetYRange);
LUMET_SERVICE(GraphGetYAxis, HostGraphGetYAxis);
LUMET_SERVICE(GraphInvalidate, HostGraphInvalidate);
LUMET_SERVICE(GraphClick, HostGraphClick);
LUMET_SERVICE(GraphHitTest, HostGraphHitTest);

}  // namespace lumet
