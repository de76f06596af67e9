// The preview graph: set-up, the curves, the sampled curve's thinning, the time
// axis' ticks and labels, the grid, the span, and what happens without a graph
// control or with values the loops cannot use.
#include "extension/dialog/preview_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "extension/dialog/dialog_items.h"
#include "extension/dialog/theme_drawing.h"
#include "extension/support/host_link.h"
#include "extension/support/resources.h"
#include "tests/extension/dialog/dialog_fixture.h"
#include "tests/support/pascal_text.h"
#include "tests/support/roman_text.h"
#include "toolbox/appearance.h"
#include "toolbox/dialogs.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/text.h"
#include "toolbox/windows.h"

namespace {

class PreviewGraph : public DialogFixture {
 protected:
  // Channel 1 on show with formula over the explicit range top..bottom.
  void Show(const std::string& formula, double top = 1.0, double bottom = -1.0) {
    StoredChannel stored;
    stored.formula = formula;
    stored.top = top;
    stored.bottom = bottom;
    SetRecord(1, stored);
    ShowChannel(1);
  }
  void Draw() {
    Data().redrawSkips = 0;
    DrawPreview(dialog, dialog_items::Preview);
  }
  // The pixel row of a converter value on the graph control's mapping.
  int Row(double value) { return int(std::round(value * Data().yScale + Data().yOrigin)); }
  uint32_t Curve() { return ColourPixel(int16_t(ChannelColourBase + Data().selectedChannel)); }
  int CurvePixelsInColumns(int left, int right) {
    const Rect plot = Data().plotRect;
    return CountPixels(Rect{plot.top, int16_t(left), plot.bottom, int16_t(right)}, Curve());
  }
};

TEST_F(PreviewGraph, SetUpPlacesThePlotAxisAndArrowInItem26) {
  OpenDialog();
  Rect item;
  host::GetDialogItemRect(dialog, dialog_items::Preview, &item);
  const LocalDataType& data = Data();
  EXPECT_EQ(data.plotRect.top, item.top + 5);
  EXPECT_EQ(data.plotRect.left, item.left + 50);
  EXPECT_EQ(data.plotRect.bottom, item.bottom - 25);
  EXPECT_EQ(data.plotRect.right, item.right - 5);
  EXPECT_EQ(data.timeAxisRect.top, data.plotRect.bottom + 1);
  EXPECT_EQ(data.timeAxisRect.bottom, item.bottom);
  EXPECT_EQ(data.spanPopupRect.right - data.spanPopupRect.left, 14);
  EXPECT_EQ(data.spanPopupRect.bottom - data.spanPopupRect.top, 12);
  EXPECT_EQ(data.spanPopupRect.bottom, data.timeAxisRect.bottom);
  EXPECT_EQ(data.spanPopupRect.right, data.timeAxisRect.right);
  ASSERT_NE(data.graph, nullptr);
  ASSERT_NE(data.graphMenu, nullptr);
  ASSERT_NE(data.spanMenu, nullptr);
  EXPECT_EQ(data.previewPoints, 271);
  EXPECT_DOUBLE_EQ(data.timePerPoint, 1.0 / 271);  // item 2 of menu 213: 1 s

  // The span menu checks the block's item; the graph menu's last item follows showSampled.
  int16_t mark = 0;
  GetItemMark(data.spanMenu, 2, &mark);
  EXPECT_NE(mark, 0);
  GetItemMark(data.spanMenu, 1, &mark);
  EXPECT_EQ(mark, 0);
  GetItemMark(data.graphMenu, CountMenuItems(data.graphMenu), &mark);
  EXPECT_NE(mark, 0);
}

TEST_F(PreviewGraph, ContinuousCurveDrawsEveryPointUpToThePlotsRightEdge) {
  OpenDialog();
  SetShowSampled(false);
  Show("t", 1.5, -0.5);  // value (t - 0.5) × 0.9765625
  Draw();
  const Rect plot = Data().plotRect;
  const double xScale = double(plot.right - plot.left) / 271;
  EXPECT_DOUBLE_EQ(Data().xScale, xScale);
  for (int i : {0, 1, 50, 135, 200, 270, 271}) {
    const double t = i * Data().timePerPoint;
    const int x = int(std::round(i * xScale + plot.left));
    const int y = Row(float((t - 0.5) * 0.9765625));
    EXPECT_EQ(Pixel(x, y), Curve()) << "point " << i << " at " << x << "," << y;
  }
  // The last value (t = the span) lies at plotRect.right, inside the widened clip.
  EXPECT_EQ(int(std::round(271 * xScale + plot.left)), plot.right);
  EXPECT_EQ(CurvePixelsInColumns(plot.right + 1, plot.right + 3), 0);
  Snapshot("preview_ramp");
}

TEST_F(PreviewGraph, ValuesWithoutADrawablePointLeaveGaps) {
  OpenDialog();
  SetShowSampled(false);
  const Rect plot = Data().plotRect;
  const int middle = (plot.left + plot.right) / 2;
  Show("ln(t-0.5)", 2.0, -4.0);  // NaN over the first half second
  Draw();
  EXPECT_EQ(CurvePixelsInColumns(plot.left, middle), 0);
  EXPECT_GT(CurvePixelsInColumns(middle + 2, plot.right + 1), 100);

  // 1/t: only t = 0 is infinite, so the curve starts at the second point.
  Show("1/t", 10.0, -10.0);
  Draw();
  const int second = int(std::round(double(plot.right - plot.left) / 271 + plot.left));
  EXPECT_EQ(CurvePixelsInColumns(plot.left, second), 0);
  EXPECT_GT(CurvePixelsInColumns(second, plot.right + 1), 0);
  Snapshot("preview_reciprocal");
}

TEST_F(PreviewGraph, SampledCurveIsThinnedByHalving) {
  // The 10 s span at 1 ms over a plot of 400 pixels: 10000 halves to 625,
  // drawn as 627 values 0.016 s apart.
  SampledCurve plan = PlanSampledCurve(10.0, 0.001, 400);
  ASSERT_TRUE(plan.drawable);
  EXPECT_EQ(plan.count, 625.0);
  EXPECT_EQ(plan.lastIndex + 1, 627);
  EXPECT_DOUBLE_EQ(plan.sampleStep, 0.016);
  // An interval longer than the span: a count below 1, two or three values.
  plan = PlanSampledCurve(1.0, 2.5, 400);
  EXPECT_EQ(plan.count, 0.4);
  EXPECT_EQ(plan.lastIndex + 1, 2);

  // The same through the drawing, in a dialog whose plot is 400 pixels wide:
  // xScale is left as the sampled curve's, 400 / 625.
  OpenDialog(16, 455);
  ASSERT_EQ(Data().plotRect.right - Data().plotRect.left, 400);
  SetShowSampled(true);
  SetSpanItem(5);   // "10"
  SetRateIndex(7);  // 1000 samples per second
  Show(Roman("sin(2*π*t)"));
  Draw();
  EXPECT_DOUBLE_EQ(Data().xScale, 400.0 / 625);
}

TEST_F(PreviewGraph, SampledCurveInDialog220sOwnPlot) {
  OpenDialog();
  ASSERT_EQ(Data().plotRect.right - Data().plotRect.left, 450);
  SetShowSampled(true);
  SetSpanItem(5);
  SetRateIndex(7);
  Show(Roman("sin(π*t)+noise(0.1)"));
  Draw();
  // 10000 halves to 1250 (at most 1350): 1252 values.
  EXPECT_DOUBLE_EQ(Data().xScale, 450.0 / 1250);
  EXPECT_EQ(PlanSampledCurve(10.0, 0.001, 450).lastIndex + 1, 1252);
  // The continuous curve is black, the sampled one in the channel's colour.
  EXPECT_GT(CountPixels(Data().plotRect, 0x000000), 200);
  EXPECT_GT(CountPixels(Data().plotRect, Curve()), 200);
  CompareWithGolden("preview_noisy_sine_sampled");
}

TEST_F(PreviewGraph, PlansThatCannotBeDrawn) {
  const double bad[] = {0.0, -0.001, NAN, INFINITY, 1e-320};
  for (double interval : bad) EXPECT_FALSE(PlanSampledCurve(1.0, interval, 400).drawable) << interval;
  EXPECT_FALSE(PlanSampledCurve(0.0, 0.001, 400).drawable);
  EXPECT_FALSE(PlanSampledCurve(NAN, 0.001, 400).drawable);
  EXPECT_FALSE(PlanSampledCurve(1.0, 0.001, 0).drawable);
}

// The tick at every step, labels on every second tick while they keep 4 pixels
// apart: computed here from the label widths and compared with the drawn ticks.
TEST_F(PreviewGraph, FirstTickIsLabelledAndLabelsKeepFourPixelsApart) {
  OpenDialog(16, 155);  // a plot and axis of 100 pixels: ticks 10 pixels apart
  SetShowSampled(false);
  Show(Roman("sin(2*π*t)"));
  Draw();
  const Rect axis = Data().timeAxisRect;
  const uint32_t background = Pixel(axis.left + 5, axis.top);
  TextFont(kFontIDHelvetica);
  TextSize(9);
  const double span = 1.0, step = host::RoundToNiceValue(span * 0.125, 0);
  ASSERT_DOUBLE_EQ(step, 0.1);
  int lastRight = -32767, labelled = 0, refused = 0;
  bool candidate = true;
  for (double t = 0; t <= span; t += step) {
    const int x = int(std::round(t * (axis.right - axis.left) / span + axis.left));
    EXPECT_NE(Pixel(x, axis.top), background) << t;
    EXPECT_NE(Pixel(x, axis.top + 1), background) << t;
    bool label = false;
    if (candidate) {
      Str255 text;
      host::ValueToText(t, 2, 1, text);
      const int half = StringWidth(text) / 2;
      if (x > lastRight + half + 2) {
        lastRight = x + half + 2;
        label = true;
      }
    }
    if (t == 0) {
      EXPECT_TRUE(label);
    }
    labelled += label;
    refused += candidate && !label;
    if (label) {
      EXPECT_NE(Pixel(x, axis.top + 2), background) << "labelled tick at " << t;
    } else if (candidate) {
      EXPECT_EQ(Pixel(x, axis.top + 2), background) << "refused label at " << t;
    }
    candidate = !candidate;
  }
  EXPECT_GE(labelled, 2);
  EXPECT_GE(refused, 1);
  TextFont(0);
  TextSize(0);
}

TEST_F(PreviewGraph, GridDotsStayOutOfTheLeftColumnAndTheBottomRow) {
  OpenDialog();
  SetShowSampled(false);
  Show("0");
  Draw();
  const Rect plot = Data().plotRect;
  const uint32_t grid = ColourPixel(GridColour);
  EXPECT_GT(CountPixels(plot, grid), 20);
  EXPECT_EQ(CountPixels(Rect{plot.top, plot.left, plot.bottom, int16_t(plot.left + 1)}, grid), 0);
  EXPECT_EQ(CountPixels(Rect{int16_t(plot.bottom - 1), plot.left, plot.bottom, int16_t(plot.right + 2)}, grid), 0);
  // The last tick (t = 1, at plotRect.right) still has its dots.
  EXPECT_GT(CountPixels(Rect{plot.top, plot.right, plot.bottom, int16_t(plot.right + 1)}, grid), 0);
  // Dots only in tick columns: 45 pixels apart.
  for (int x = plot.left; x <= plot.right; ++x) {
    const int dots = CountPixels(Rect{plot.top, int16_t(x), plot.bottom, int16_t(x + 1)}, grid);
    if ((x - plot.left) % 45 != 0) {
      EXPECT_EQ(dots, 0) << x;
    }
  }
}

TEST_F(PreviewGraph, WithoutAGraphControlTheCurveSpansTheChannelsRange) {
  OpenDialog();
  SetShowSampled(false);
  ReleaseGraph(Data().graph);
  ReleaseMenu(Data().graphMenu);
  Show("1");  // the channel's top
  Draw();
  const Rect plot = Data().plotRect;
  EXPECT_EQ(CountPixels(plot, ColourPixel(GridColour)), 0);
  EXPECT_EQ(CountPixels(Rect{plot.top, plot.left, int16_t(plot.top + 1), int16_t(plot.right + 1)}, Curve()),
            plot.right - plot.left + 1);
}

TEST_F(PreviewGraph, NoProgramErasesThePlotAndDrawsTheGrid) {
  OpenDialog();
  Show("sin(");
  ASSERT_EQ(Data().workingChannel.program, nullptr);
  Draw();
  EXPECT_GT(CountPixels(Data().plotRect, ColourPixel(GridColour)), 20);
  EXPECT_EQ(CountPixels(Data().plotRect, Curve()), 0);
}

TEST_F(PreviewGraph, SpanComesFromTheMenuOrIsOneSecond) {
  OpenDialog();
  MenuRef menu = Data().spanMenu;
  EXPECT_DOUBLE_EQ(SpanTimePerPoint(menu, 5, 100), 0.1);
  EXPECT_DOUBLE_EQ(SpanTimePerPoint(menu, 1, 271), 0.1 / 271);
  EXPECT_DOUBLE_EQ(SpanTimePerPoint(nullptr, 5, 100), 0.01);
  // Items the menu does not have, and texts that are no positive number: 1 s.
  EXPECT_DOUBLE_EQ(SpanTimePerPoint(menu, 99, 100), 0.01);
  EXPECT_DOUBLE_EQ(SpanTimePerPoint(menu, 0, 100), 0.01);
  for (const char* text : {"abc", "-5", "0", ""}) {
    Str255 item;
    SetText(item, text);
    SetMenuItemText(menu, 3, item);
    EXPECT_DOUBLE_EQ(SpanTimePerPoint(menu, 3, 100), 0.01) << text;
  }
  EXPECT_DOUBLE_EQ(SpanTimePerPoint(menu, 5, 0), 10.0);

  // A stored span item beyond the menu draws a one-second preview.
  SetSpanItem(99);
  Show("t");
  Draw();
  EXPECT_DOUBLE_EQ(Data().timePerPoint, 1.0 / 271);
}

TEST_F(PreviewGraph, AxisStepsEndWhateverTheStep) {
  struct Case {
    double step;
    int visits;
  } cases[] = {{0.25, 5}, {0.0, 1}, {-1.0, 1}, {NAN, 1}, {INFINITY, 1}, {1e-300, MaxAxisSteps}};
  for (const Case& c : cases) {
    int visits = 0;
    ForEachAxisStep(0.0, 1.0, c.step, [&](double) { ++visits; });
    EXPECT_EQ(visits, c.visits) << c.step;
  }
  int visits = 0;
  ForEachAxisStep(NAN, 1.0, 0.1, [&](double) { ++visits; });
  EXPECT_EQ(visits, 0);
}

TEST_F(PreviewGraph, YMappingChangedComparesWithTheGraphsMapping) {
  OpenDialog();
  Show("t");
  Draw();
  const double origin = Data().yOrigin, scale = Data().yScale;
  EXPECT_FALSE(YMappingChanged(Data().graph, origin, scale));
  EXPECT_TRUE(YMappingChanged(Data().graph, origin + 1, scale));
  EXPECT_TRUE(YMappingChanged(Data().graph, origin, NAN));
  host::GraphSetYRange(Data().graph, 0.5, -0.5);
  EXPECT_TRUE(YMappingChanged(Data().graph, origin, scale));
  EXPECT_FALSE(YMappingChanged(nullptr, origin, scale));
}

TEST_F(PreviewGraph, RedrawSkipsAreConsumedWithoutDrawing) {
  OpenDialog();
  Show("t");
  Data().redrawSkips = 2;
  const std::vector<uint32_t> before = Frame().pixels;
  DrawPreview(dialog, dialog_items::Preview);
  DrawPreview(dialog, dialog_items::Preview);
  EXPECT_EQ(Data().redrawSkips, 0);
  EXPECT_TRUE(Frame().pixels == before);
  DrawPreview(dialog, dialog_items::Preview);
  EXPECT_FALSE(Frame().pixels == before);
}

TEST_F(PreviewGraph, InactiveWindowDrawsTheArrowInactive) {
  OpenDialog();
  Show("t");
  const Rect arrow = Data().spanPopupRect;
  Draw();
  const int normal = CountPixels(arrow, 0x3C3C3C);
  HiliteWindow(GetDialogWindow(dialog), false);
  Draw();
  EXPECT_GT(normal, 0);
  EXPECT_EQ(CountPixels(arrow, 0x3C3C3C), 0);
  EXPECT_EQ(CountPixels(arrow, 0xAAAAAA), normal);
}

TEST_F(PreviewGraph, RangePanelIsAGroupBoxOnItem24) {
  OpenDialog();
  Show("t");
  Rect panel;
  host::GetDialogItemRect(dialog, dialog_items::RangePanel, &panel);
  const uint32_t background = Pixel(panel.left + 2, panel.bottom - 3);
  DrawRangePanel(dialog, dialog_items::RangePanel);
  // The frame's left and bottom edges.
  EXPECT_NE(Pixel(panel.left, panel.bottom - 10), background);
  EXPECT_NE(Pixel(panel.left + 50, panel.bottom - 1), background);
}

TEST_F(PreviewGraph, SnapshotsOfTypicalFormulas) {
  OpenDialog();
  const struct {
    const char* name;
    std::string formula;
    bool sampled;
  } formulas[] = {
      {"preview_sine", Roman("sin(2*π*t)"), false},
      {"preview_noisy_sine", Roman("sin(2*π*t)+noise(0.1)"), false},
      {"preview_pulse", "pulse(4*t,0.25)", true},
  };
  for (const auto& f : formulas) {
    SetShowSampled(f.sampled);
    Show(f.formula, 1.2, -1.2);
    Draw();
    DrawRangePanel(dialog, dialog_items::RangePanel);
    EXPECT_GT(CountPixels(Data().plotRect, Curve()), 100) << f.formula;
    Snapshot(f.name);
  }
}

// Erasing to white and the background save work both with the theme state and
// with the background-colour fallback, and leave the colours as they were.
TEST_F(PreviewGraph, EraseToWhiteWithAndWithoutTheThemeState) {
  OpenDialog();
  for (bool fails : {false, true}) {
    toolbox::SetThemeStateFails(fails);
    const RGBColor grey{0x8000, 0x8000, 0x8000};
    RGBBackColor(&grey);
    Rect area{10, 600, 20, 620};
    EraseToWhite(area);
    EXPECT_EQ(CountPixels(area, 0xFFFFFF), 200) << fails;
    RGBColor back;
    GetBackColor(&back);
    EXPECT_EQ(back.red, grey.red) << fails;

    ThemeSave save;
    SaveBackground(&save);
    EXPECT_EQ(save.status != 0, fails);
    GetBackColor(&back);
    EXPECT_EQ(back.red, 0xFFFF) << fails;
    RestoreBackground(&save);
    GetBackColor(&back);
    EXPECT_EQ(back.red, grey.red) << fails;
  }
  toolbox::SetThemeStateFails(false);
}

}  // namespace
