// Auto-range in both modes: round explicit ranges about the waveform, range
// indices within their group, and the out-of-band values.
#include "extension/dialog/auto_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "extension/dialog/channel_editing.h"
#include "extension/dialog/dialog_items.h"
#include "extension/dialog/preview_graph.h"
#include "extension/formula/formula_engine.h"
#include "extension/settings/instance.h"
#include "extension/support/host_link.h"
#include "tests/extension/dialog/dialog_fixture.h"
#include "tests/support/pascal_text.h"
#include "tests/support/roman_text.h"
#include "toolbox/system.h"

namespace {

using namespace dialog_items;

// A constant formula whose value is the marker of a value not drawn.
std::string MarkerFormula() { return std::to_string(int64_t(NonFiniteSample)); }

// Show puts a channel with a chosen formula and range on display, the test runs AutoRange on it,
// and ExpectKept checks that the result reached each place that holds the range.
class AutoRangeTest : public DialogFixture {
 protected:
  // Channel 2 on show (on) with formula, its range explicit (top..bottom) or
  // derived from rangeIndex.
  void Show(const std::string& formula, bool explicitRange, int16_t rangeIndex = 8, double top = 1,
            double bottom = -1) {
    // Channel 1 is selected while channel 2's record is written, so the later switch to channel 2
    // is a real change of channel that starts from the new record.
    OpenAndSelect(16, 1);
    StoredChannel stored;
    stored.formula = formula;
    stored.explicitRange = explicitRange;
    stored.rangeIndex = rangeIndex;
    stored.top = top;
    stored.bottom = bottom;
    SetRecord(2, stored);
    SelectChannel(dialog, 2, 1, h);
    ASSERT_EQ(Data().selectedChannel, 2);
  }
  // Expected ranges go through the same host rounding as a reference; the tests pass 0 for a
  // centre and 2048 for a half-height.
  double Nice(double value, int16_t flags) { return host::RoundToNiceValue(value, flags); }
  // workingChannel, the block record and the items agree on the range.
  void ExpectKept(double top, double bottom, int16_t rangeIndex) {
    EXPECT_DOUBLE_EQ(Data().workingChannel.top, top);
    EXPECT_DOUBLE_EQ(Data().workingChannel.bottom, bottom);
    EXPECT_EQ(Data().workingChannel.rangeIndex, rangeIndex);
    const ChannelSettings record = Record(2);
    // The record's limits are compared in float precision, the working channel's in double.
    EXPECT_FLOAT_EQ(float(record.top), float(top));
    EXPECT_FLOAT_EQ(float(record.bottom), float(bottom));
    EXPECT_EQ(record.rangeIndex, rangeIndex);
    // The popup's items start at range index 5, so index 8 is item 4.
    EXPECT_EQ(ItemValue(RangePopup), rangeIndex - 4);
  }
};

TEST_F(AutoRangeTest, ExplicitRangeAboutZeroForAWaveformCrossingIt) {
  // The lopsided old range 7 to -3 cannot pass for the symmetric result, so a call that changed
  // nothing would fail here.
  Show(Roman("sin(2*π*t)"), true, 8, 7, -3);
  AutoRange(dialog, h);
  const double half = Nice(1.0, 2048);
  ExpectKept(half, -half, 8);
  EXPECT_EQ(Data().workingChannel.explicitRange, 1);
}

TEST_F(AutoRangeTest, ExplicitRangeOfALopsidedWaveformIsSymmetricAboutZero) {
  Show(Roman("4+5*sin(2*π*t)"), true);  // about -1 to 9
  AutoRange(dialog, h);
  // The larger side decides: 9 above zero against 1 below, so both limits come from 9.
  const double half = std::fmax(Nice(9.0, 2048), Nice(1.0, 2048));
  ExpectKept(half, -half, 8);
}

TEST_F(AutoRangeTest, ExplicitRangeOffCentre) {
  // The waveform runs from 4.9 to 5.1 and never meets zero, so the range is centred on its middle
  // instead of on zero.
  Show(Roman("5+0.1*sin(2*π*t)"), true);
  AutoRange(dialog, h);
  const double centre = Nice(5.0, 0);
  // The expected limits below rely on 5 being a round value already.
  ASSERT_EQ(centre, 5.0);
  const double half = Nice(0.1, 2048);
  ExpectKept(centre + half, centre - half, 8);
  CompareWithGolden("auto_range_off_centre");
}

TEST_F(AutoRangeTest, DerivedRangeStaysInItsGroup) {
  // The index before the call picks the group: up to 8, 9 to 17, or 18 and above. A peak of 3
  // therefore gives 6 from index 8 but 15 from index 12. The constant -7 counts by its magnitude,
  // giving 14, the range for more than 5 and up to 10.
  const struct {
    std::string formula;
    int16_t before, after;
  } cases[] = {
      {Roman("3*sin(2*π*t)"), 8, 6},
      {Roman("3*sin(2*π*t)"), 12, 15},
      {Roman("150*sin(2*π*t)"), 20, 19},
      {Roman("0.2*sin(2*π*t)"), 5, 8},
      {"900*t", 9, 9},
      {"-7", 17, 14},
  };
  for (const auto& c : cases) {
    Show(c.formula, false, c.before);
    AutoRange(dialog, h);
    EXPECT_EQ(Data().workingChannel.rangeIndex, c.after) << c.formula << " from " << c.before;
    EXPECT_EQ(Record(2).rangeIndex, c.after);
    EXPECT_EQ(ItemValue(RangePopup), c.after - 4);
    // Top and bottom are the new range's own.
    ChannelSettings derived = Data().workingChannel;
    // Deriving again from the index the channel now holds must reproduce its limits; a stale top
    // beside a new index would differ.
    DeriveRangeFromIndex(&derived);
    EXPECT_DOUBLE_EQ(Data().workingChannel.top, derived.top) << c.formula;
    EXPECT_FLOAT_EQ(float(Record(2).top), float(derived.top));
  }
}

// The range panel's title names the derived range: after auto-range it names
// the new one at once (2 V, not 1 V), as a fresh drawing of the panel does.
TEST_F(AutoRangeTest, TheRangePanelsTitleNamesTheNewRange) {
  Show(Roman("3*sin(2*π*t)"), false, 8);
  Rect panel;
  host::GetDialogItemRect(dialog, RangePanel, &panel);
  auto titleBand = [&] {
    std::vector<uint32_t> pixels;
    for (int y = panel.top; y < panel.top + 13; ++y)
      for (int x = panel.left; x < panel.right; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  };
  const std::vector<uint32_t> before = titleBand();
  AutoRange(dialog, h);
  const std::vector<uint32_t> shown = titleBand();
  DrawRangePanel(dialog, RangePanel);
  EXPECT_TRUE(shown == titleBand());
  EXPECT_FALSE(shown == before);
}

TEST_F(AutoRangeTest, RangeIndexTableWithStrictComparisons) {
  // A magnitude equal to a range's limit still fits it: from index 8, 5 gives 6 while 5.0001 gives
  // 5. Current indices outside the groups, -3 and 40, fall into the first and last. The value
  // -1000 is the maximum that a waveform without values reports, and it gives the group's smallest
  // range.
  const struct {
    int16_t current;
    double f;
    int16_t index;
  } cases[] = {
      {5, 10, 5},  {8, 5.0001, 5}, {8, 5, 6},      {7, 2, 7},     {6, 1, 8},     {8, 0.5, 8},   {-3, 20, 5},
      {9, 500, 9}, {17, 200, 10},  {12, 100, 11},  {13, 50, 12},  {14, 20, 13},  {15, 10, 14},  {16, 5, 15},
      {10, 2, 16}, {11, 1, 17},    {9, -1000, 17}, {18, 201, 18}, {19, 200, 19}, {20, 100, 20}, {40, 150, 19},
  };
  for (const auto& c : cases) EXPECT_EQ(RangeIndexForMagnitude(c.current, c.f), c.index) << c.current << " " << c.f;
}

TEST_F(AutoRangeTest, OutOfBandValues) {
  OpenAndSelect(16, 1);
  // The 271 samples run from t = 0 to 270/271, so 1/t ends at 271/270, about 1.0037, and its
  // infinity at t = 0 counts as 1000. When no sample counts, min stays at 1000 and max at -1000,
  // the wrong way round, and counted is false.
  const struct {
    std::string formula;
    double min, max;
    bool counted;
  } cases[] = {
      {"1/t", 1.0 / (270.0 / 271.0), 1000.0, true},  // t = 0 is +infinity
      {"-1/t", -1000.0, -1.0 / (270.0 / 271.0), true},
      {MarkerFormula(), 1000.0, -1000.0, false},  // the marker itself, everywhere
      {"0/0", 1000.0, -1000.0, false},            // NaN everywhere
  };
  for (const auto& c : cases) {
    Handle program = nullptr;
    int16_t position = 0;
    Str255 text;
    SetText(text, c.formula);
    ASSERT_EQ(CompileFormula(*gHostServices, text, PackSeparators(',', '.'), &program, &position), 0) << c.formula;
    const WaveformExtremes extremes = FindWaveformExtremes(program, 271, 1.0 / 271);
    EXPECT_NEAR(extremes.min, c.min, 1e-9) << c.formula;
    EXPECT_NEAR(extremes.max, c.max, 1e-9) << c.formula;
    EXPECT_EQ(extremes.counted, c.counted) << c.formula;
    host::DisposeHandle(program);
  }
}

TEST_F(AutoRangeTest, ReciprocalOfTimeReachesTheInfiniteExtreme) {
  Show("1/t", true);
  AutoRange(dialog, h);
  const double min = 271.0 / 270.0, max = 1000.0;
  const double centre = Nice((max + min) * 0.5, 0);
  // Rounding the centre, about 500.5 here, can leave the two extremes at unequal distances from
  // it, so the larger half-height is needed to hold both.
  const double half = std::fmax(Nice(max - centre, 2048), Nice(centre - min, 2048));
  ExpectKept(centre + half, centre - half, 8);
}

// With no value anywhere: a derived range goes to its group's smallest range;
// an explicit one is left as it was instead of being turned upside down.
TEST_F(AutoRangeTest, FormulasWithoutAnyValue) {
  for (const std::string& formula : {MarkerFormula(), std::string("0/0")}) {
    Show(formula, false, 12);
    AutoRange(dialog, h);
    // Index 12 belongs to the group 9 to 17, whose smallest range is 17.
    EXPECT_EQ(Data().workingChannel.rangeIndex, 17) << formula;
    EXPECT_EQ(Record(2).rangeIndex, 17);
    Show(formula, true, 8, 3, -2);
    AutoRange(dialog, h);
    // Computed from min 1000 and max -1000, the centre would be 0 and both half-heights negative,
    // putting top below bottom.
    ExpectKept(3, -2, 8);
  }
}

TEST_F(AutoRangeTest, AFormulaThatDoesNotCompileIsFlashedAndNothingComputed) {
  Show(Roman("sin(2*π*t)"), true, 8, 7, -3);
  // The unclosed bracket is typed into the item only; the record still holds the valid formula
  // until AutoRange runs.
  SetItemText(Formula, "sin(2*t");
  const uint32_t beeps = BeepCount();
  AutoRange(dialog, h);
  EXPECT_EQ(BeepCount(), beeps + 1);
  ExpectKept(7, -3, 8);
  // The typed text reaches the record even though it does not compile; only the range is left
  // alone.
  EXPECT_EQ(Text(Record(2).formula), "sin(2*t");
}

TEST_F(AutoRangeTest, AnOffChannelIsSwitchedOnFirstAfterAChangeOfChannel) {
  // Show is not used because this channel has to be stored switched off before it is selected.
  OpenAndSelect(16, 1);
  StoredChannel stored;
  stored.enabled = false;
  stored.formula = Roman("3*sin(2*π*t)");
  stored.explicitRange = false;
  SetRecord(4, stored);
  SelectChannel(dialog, 4, 1, h);
  AutoRange(dialog, h);
  EXPECT_EQ(Data().workingChannel.enabled, 1);
  EXPECT_EQ(Record(4).enabled, 1);
  // The peak of 3 gives index 6, as in the first group of the derived cases, so the range was
  // computed in the same call that switched the channel on.
  EXPECT_EQ(Record(4).rangeIndex, 6);
  EXPECT_EQ(ItemValue(On), 1);
}

}  // namespace
