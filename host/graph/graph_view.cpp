// Drawing of the graph control: title, tick marks with their labels, the
// units and the menu button, in the control's own port.
#include <cmath>
#include <cstring>
#include <string>

#include "host/drawing/text_drawing.h"
#include "host/formatting/host_separator.h"
#include "host/graph/graph_control.h"
#include "toolbox/appearance.h"
#include "toolbox/quickdraw.h"
#include "toolbox/text.h"

namespace lumet {
namespace {

constexpr RGBColor TitleColour{0x2000, 0x2000, 0x2000};
constexpr RGBColor LabelColour{0x3800, 0x3800, 0x3800};
constexpr RGBColor UnitsColour{0x6000, 0x6000, 0x6000};
constexpr RGBColor TickColour{0x8000, 0x8000, 0x8000};
constexpr RGBColor ButtonFace{0xEC00, 0xEC00, 0xEC00};
constexpr RGBColor ButtonPressed{0xC000, 0xC8C8, 0xD800};
constexpr RGBColor ButtonEdge{0xA800, 0xA800, 0xA800};
constexpr RGBColor ArrowColour{0x3000, 0x3000, 0x3000};

void DrawTicks(const OpaqueGraph& graph) {
  const AxisMapping mapping = GraphMapping(graph);
  const AxisGrid grid = GraphGrid(graph);
  const Rect area = GraphScaleArea(graph);
  const char separator = HostDecimalSeparator();
  const int16_t tickRight = int16_t(graph.bounds.right - 1);

  TextFont(graph.labelFont);
  TextSize(graph.labelSize);
  TextFace(normal);
  int lastLabelTop = 32767;  // labels are drawn bottom-up and must not overlap
  for (int k = 0; k < 1000; ++k) {
    // Half steps get a short tick, whole steps a longer one and a label.
    const double c = grid.first - grid.step * 0.5 + k * grid.step * 0.5;
    if (c > graph.top + grid.step * 1e-9) break;
    const double pixel = std::round(c * mapping.scale + mapping.origin);
    if (pixel < graph.bounds.top || pixel >= graph.bounds.bottom) continue;
    const int16_t v = int16_t(pixel);
    const bool major = k % 2 == 1;
    RGBForeColor(&TickColour);
    MoveTo(int16_t(tickRight - (major ? 4 : 2)), v);
    LineTo(tickRight, v);
    if (!major) continue;
    const int labelTop = v - 6;
    const int labelBottom = v + 3;
    if (labelTop < area.top || labelBottom > area.bottom || labelBottom + 2 > lastLabelTop) continue;
    const std::string label = LabelText(c, graph.labels, grid, separator);
    RGBForeColor(&LabelColour);
    DrawMacRomanAt(label, int16_t(tickRight - 6), int16_t(v + 3), TextJustification::Right);
    lastLabelTop = labelTop;
  }
}

void DrawTitle(const OpaqueGraph& graph) {
  if (graph.title.empty()) return;
  TextFont(graph.titleFont);
  TextSize(graph.titleSize);
  TextFace(normal);
  RGBForeColor(&TitleColour);
  const int width = graph.bounds.right - graph.bounds.left - 2;
  // A title a little too long is set a point or two smaller before it is cut.
  for (int16_t size = graph.titleSize; size > graph.titleSize - 2 && size > 7; --size) {
    if (TextPixelWidth(graph.title) <= width) break;
    TextSize(int16_t(size - 1));
  }
  DrawMacRomanAt(FitText(graph.title, width), int16_t(graph.bounds.left + 1), int16_t(graph.bounds.top + 9),
                 TextJustification::Left);
}

void DrawUnitsAndButton(const OpaqueGraph& graph, bool pressed) {
  const Rect button = GraphMenuButton(graph);
  int16_t unitsLeft = int16_t(graph.bounds.left + 2);
  if (graph.menu != nullptr) {
    RGBForeColor(pressed ? &ButtonPressed : &ButtonFace);
    PaintRect(&button);
    RGBForeColor(&ButtonEdge);
    FrameRect(&button);
    // A small arrow pointing down: the button opens a menu.
    RGBForeColor(&ArrowColour);
    const int16_t middle = int16_t((button.left + button.right) / 2);
    const int16_t row = int16_t(button.top + 4);
    for (int16_t i = 0; i < 3; ++i) {
      MoveTo(int16_t(middle - 3 + i), int16_t(row + i));
      LineTo(int16_t(middle + 2 - i), int16_t(row + i));
    }
    unitsLeft = int16_t(button.right + 3);
  }
  if (graph.labels.units.empty()) return;
  TextFont(graph.labelFont);
  TextSize(graph.labelSize);
  RGBForeColor(&UnitsColour);
  const int width = graph.bounds.right - 3 - unitsLeft;
  DrawMacRomanAt(FitText(graph.labels.units, width), int16_t(graph.bounds.right - 3), int16_t(graph.bounds.bottom - 3),
                 TextJustification::Right);
}

}  // namespace

void DrawGraph(const OpaqueGraph& graph, bool menuPressed) {
  if (graph.port == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(graph.port);
  ThemeDrawingState state = nullptr;
  const bool restoreState = GetThemeDrawingState(&state) == noErr;
  Rect clip;
  GetClip(&clip);
  Rect area;
  if (SectRect(&clip, &graph.bounds, &area)) {
    ClipRect(&area);
    EraseRect(&graph.bounds);
    PenNormal();
    DrawTicks(graph);
    DrawTitle(graph);
    DrawUnitsAndButton(graph, menuPressed);
  }
  ClipRect(&clip);
  // The port keeps no record of its font to go back to: leave the neutral one.
  TextFont(systemFont);
  TextSize(0);
  TextFace(normal);
  if (restoreState) SetThemeDrawingState(state, true);
  SetPort(saved);
}

}  // namespace lumet
