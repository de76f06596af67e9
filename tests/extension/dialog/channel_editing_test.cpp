// Channel editing: the items, workingChannel and the block records kept in
// step; the refused change of channel with its flash; the On/Off buttons with
// their Shift variant; the automatic switch-on; the change tolerance; the
// status line.
#include "extension/dialog/channel_editing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "extension/dialog/dialog_items.h"
#include "extension/dialog/settings_dialog.h"
#include "extension/dialog/theme_drawing.h"
#include "extension/support/host_link.h"
#include "tests/extension/dialog/dialog_fixture.h"
#include "tests/support/pascal_text.h"
#include "tests/support/roman_text.h"
#include "toolbox/clock.h"
#include "toolbox/dialogs.h"
#include "toolbox/system.h"
#include "toolbox/text.h"

namespace {

using namespace dialog_items;

constexpr int16_t RangeOutOfReachString = 20;  // of the extension's list: a range no record holds
constexpr int16_t RangeNotANumberString = 21;  // a top or bottom that is no number

class ChannelEditing : public DialogFixture {
 protected:
  // Channel n on or off with a formula, over the derived range 8.
  void Stored(int n, bool enabled, const std::string& formula) {
    StoredChannel stored;
    stored.enabled = enabled;
    stored.formula = formula;
    stored.explicitRange = false;
    SetRecord(n, stored);
  }
  std::string FormulaOf(const ChannelSettings& ch) { return Text(ch.formula); }
  int16_t SelectionStart() {
    int16_t start = 0, end = 0;
    toolbox::GetItemSelection(dialog, Formula, &start, &end);
    return start;
  }
  // The status line as drawn for the text of string index of the extension's list.
  std::vector<uint32_t> StatusDrawnAs(int16_t index) {
    Rect status;
    host::GetDialogItemRect(dialog, FormulaStatus, &status);
    const Str255Value message = ListString(Data().stringList, index);
    ThemeDrawingState theme;
    BeginThemedDraw(dialog, &theme);
    TextFont(applFont);
    TextSize(9);
    TETextBox(message.text + 1, message.text[0], &status, teFlushDefault);
    TextFont(0);
    TextSize(0);
    EndThemedDraw(&theme);
    return StatusPixels();
  }
  std::vector<uint32_t> StatusPixels() {
    Rect status;
    host::GetDialogItemRect(dialog, FormulaStatus, &status);
    std::vector<uint32_t> pixels;
    for (int y = status.top; y < status.bottom; ++y) {
      for (int x = status.left; x < status.right; ++x) pixels.push_back(Pixel(x, y));
    }
    return pixels;
  }
};

TEST_F(ChannelEditing, SelectingAChannelLoadsItIntoTheItems) {
  OpenDialog(16);
  StoredChannel stored;
  stored.formula = "2*t";
  stored.top = 5;
  stored.bottom = -5;
  SetRecord(3, stored);
  OpenAndSelect(16, 1);  // a fresh dialog: the record above is gone
  SetRecord(3, stored);
  SelectChannel(dialog, 3, 1, h);
  EXPECT_EQ(Data().selectedChannel, 3);
  EXPECT_EQ(Data().workingChannel.channelNumber, 3);
  EXPECT_EQ(FormulaOf(Data().workingChannel), "2*t");
  EXPECT_EQ(Text(Data().lastFormulaText), "2*t");
  EXPECT_NE(Data().workingChannel.program, nullptr);
  EXPECT_EQ(ItemText(Formula), "2*t");
  EXPECT_EQ(ItemValue(ChannelPopup), 3);
  EXPECT_EQ(ItemValue(On), 1);
  EXPECT_EQ(ItemValue(Off), 0);
  EXPECT_EQ(ItemValue(ExplicitRange), 1);
  EXPECT_EQ(ItemText(TopEdit), "5.0000");
  EXPECT_EQ(ItemText(BottomEdit), "-5.0000");
  EXPECT_TRUE(toolbox::IsItemVisible(dialog, TopEdit));
  EXPECT_FALSE(toolbox::IsItemVisible(dialog, TopStatic));
  EXPECT_TRUE(toolbox::IsItemEnabled(dialog, UnitsPopup));
  EXPECT_EQ(Data().enablePending, 1);
  EXPECT_EQ(FormulaOf(Record(1)), Roman("sin(π*t)"));
}

TEST_F(ChannelEditing, RefusedChangeOfChannelFlashesTheFaultAndKeepsTheChannel) {
  OpenAndSelect(16, 3);
  SetChannelEnabled(dialog, On, 0, 0, h);  // channel 3 on, its stored formula compiles
  ASSERT_EQ(Data().workingChannel.enabled, 1);
  TypeFormula("sin(t");  // the bracket left open: error 2 at character 5
  Rect status;
  host::GetDialogItemRect(dialog, FormulaStatus, &status);
  const std::vector<uint32_t> statusBefore = StatusPixels();
  const uint32_t beeps = BeepCount();
  const uint32_t ticks = TickCount();

  SelectChannel(dialog, 5, 1, h);
  EXPECT_EQ(BeepCount(), beeps + 1);
  EXPECT_EQ(TickCount(), ticks + 5);            // the status line stayed inverted for 5 ticks
  EXPECT_TRUE(StatusPixels() == statusBefore);  // and was put back
  EXPECT_EQ(SelectionStart(), 4);               // from the faulty character on
  EXPECT_EQ(Data().selectedChannel, 3);
  EXPECT_EQ(ItemValue(ChannelPopup), 5);  // the popup already shows the new channel
  EXPECT_EQ(Data().enablePending, 1);
  EXPECT_EQ(FormulaOf(Data().workingChannel), "sin(t");
  EXPECT_EQ(Data().workingChannel.program, nullptr);
  const ChannelSettings record = Record(3);
  EXPECT_EQ(FormulaOf(record), "sin(t");
  EXPECT_EQ(record.enabled, 1);
  CompareWithGolden("error_flash_refused_channel");
}

TEST_F(ChannelEditing, OffChannelWithAFaultyFormulaMayBeLeft) {
  OpenAndSelect(16, 3);
  SetChannelEnabled(dialog, Off, 0, 0, h);
  TypeFormula("sin(t");
  const uint32_t beeps = BeepCount();
  SelectChannel(dialog, 5, 1, h);
  EXPECT_EQ(BeepCount(), beeps);
  EXPECT_EQ(Data().selectedChannel, 5);
  EXPECT_EQ(Data().workingChannel.channelNumber, 5);
  EXPECT_EQ(FormulaOf(Data().workingChannel), Roman("sin(5*π*t)"));
  EXPECT_EQ(ItemText(Formula), Roman("sin(5*π*t)"));
  const ChannelSettings record = Record(3);
  EXPECT_EQ(FormulaOf(record), "sin(t");
  EXPECT_EQ(record.enabled, 0);
}

TEST_F(ChannelEditing, ShiftOnSwitchesOnEveryChannelWhoseFormulaCompiles) {
  OpenAndSelect(16, 1);
  Stored(2, false, "sin(");
  Stored(9, false, "2 t");
  const uint32_t beeps = BeepCount();
  SetChannelEnabled(dialog, On, 0, 1, h);
  EXPECT_EQ(BeepCount(), beeps);  // the others are validated silently
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(Record(n).enabled, n != 2 && n != 9) << n;
  EXPECT_EQ(Record(17).enabled, 0);  // beyond the host's channels
  EXPECT_EQ(Data().workingChannel.enabled, 1);
  EXPECT_EQ(ItemValue(On), 1);
  // The list was redrawn: channel 5's row has its thumbnail.
  Snapshot("editing_shift_on");
}

TEST_F(ChannelEditing, ShiftOffSwitchesEveryChannelOff) {
  OpenAndSelect(16, 4);
  SetChannelEnabled(dialog, On, 0, 1, h);
  SetChannelEnabled(dialog, Off, 0, 1, h);
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(Record(n).enabled, 0) << n;
  EXPECT_EQ(Data().workingChannel.enabled, 0);
  EXPECT_EQ(ItemValue(Off), 1);
  EXPECT_EQ(ItemValue(On), 0);
  EXPECT_EQ(Data().enablePending, 0);
}

TEST_F(ChannelEditing, OnForAFaultyFormulaFlashesAndStaysOff) {
  OpenAndSelect(16, 6);
  TypeFormula("sin(t");  // channel 6 is off: typing does not switch it on
  EXPECT_EQ(Data().workingChannel.enabled, 0);
  const uint32_t beeps = BeepCount();
  SetChannelEnabled(dialog, On, 0, 0, h);
  EXPECT_EQ(BeepCount(), beeps + 1);
  EXPECT_EQ(ItemValue(On), 0);
  EXPECT_EQ(ItemValue(Off), 1);
  EXPECT_EQ(Data().workingChannel.enabled, 0);
  EXPECT_EQ(Record(6).enabled, 0);
  EXPECT_EQ(FormulaOf(Record(6)), "sin(t");
  EXPECT_EQ(Data().enablePending, 0);  // the user's click ends the automatic switch-on
}

TEST_F(ChannelEditing, TypingSwitchesAnOffChannelOnAtTheFirstTextThatCompiles) {
  OpenAndSelect(16, 4);
  ASSERT_EQ(Data().workingChannel.enabled, 0);
  const uint32_t beeps = BeepCount();
  for (const char* text : {"s", "si", "sin", "sin(", "sin(t"}) {
    TypeFormula(text);
    EXPECT_EQ(ItemValue(On), 0) << text;
    EXPECT_EQ(Data().workingChannel.enabled, 0) << text;
    EXPECT_EQ(Record(4).enabled, 0) << text;
    EXPECT_EQ(Data().enablePending, 1) << text;
  }
  EXPECT_EQ(BeepCount(), beeps);  // silence while it does not compile
  TypeFormula("sin(t)");
  EXPECT_EQ(ItemValue(On), 1);
  EXPECT_EQ(Data().workingChannel.enabled, 1);
  EXPECT_EQ(FormulaOf(Data().workingChannel), "sin(t)");
  EXPECT_EQ(Record(4).enabled, 1);
  EXPECT_EQ(FormulaOf(Record(4)), "sin(t)");
  EXPECT_EQ(Data().enablePending, 0);
  EXPECT_EQ(BeepCount(), beeps);

  // Once on, later edits switch nothing: off by the user, then typing again.
  SetChannelEnabled(dialog, Off, 0, 0, h);
  TypeFormula("sin(2*t)");
  EXPECT_EQ(ItemValue(On), 0);
  EXPECT_EQ(Record(4).enabled, 0);
}

TEST_F(ChannelEditing, TopAndBottomChangeOnlyBeyondTheTolerance) {
  OpenAndSelect(16, 1);
  StoredChannel stored;
  stored.top = 1.0;
  stored.bottom = -1.0;
  SetRecord(2, stored);
  SelectChannel(dialog, 2, 0, h);
  ASSERT_EQ(Data().workingChannel.top, 1.0);
  EXPECT_FALSE(WorkingChannelChanged(dialog, h));
  const struct {
    const char* top;
    bool changed;
  } cases[] = {{"1.000001", false}, {"1.000009", false}, {"1.0001", true}, {"0.9999", true}, {"", false}, {"x", false}};
  for (const auto& c : cases) {
    SetItemText(TopEdit, c.top);
    EXPECT_EQ(WorkingChannelChanged(dialog, h), c.changed) << c.top;
  }
  SetItemText(TopEdit, "1.0001");
  ASSERT_TRUE(ReadChannelItems(dialog, 1, 0, h));
  EXPECT_DOUBLE_EQ(Data().workingChannel.top, 1.0001);
  EXPECT_FLOAT_EQ(float(Record(2).top), 1.0001f);
  EXPECT_FALSE(WorkingChannelChanged(dialog, h));
  SetItemText(Formula, "t");
  EXPECT_TRUE(WorkingChannelChanged(dialog, h));
}

TEST_F(ChannelEditing, AnExplicitRangeWithTopEqualToBottomIsWidened) {
  OpenAndSelect(16, 1);
  host::SetDialogItemChecked(dialog, ExplicitRange, 1);
  SetItemText(TopEdit, "5");
  SetItemText(BottomEdit, "5");
  ASSERT_TRUE(ReadChannelItems(dialog, 1, 0, h));
  EXPECT_EQ(Data().workingChannel.explicitRange, 1);
  EXPECT_EQ(Data().workingChannel.top, 6.0);
  EXPECT_EQ(Data().workingChannel.bottom, 4.0);
  EXPECT_EQ(Record(1).top, 6.0);
  EXPECT_EQ(Record(1).bottom, 4.0);
  EXPECT_EQ(ItemText(TopEdit), "6.0000");
  EXPECT_EQ(ItemText(BottomEdit), "4.0000");
}

// A typed top or bottom that no record's float32 can hold, or that is no
// number at all (which the host reads as 0), is refused as a faulty formula
// is, whether the channel is on or off: OK and another channel are refused,
// the item's whole text is selected, the status line says why in the flash,
// and the record keeps a finite range.
TEST_F(ChannelEditing, ARangeNoRecordCanHoldIsRefused) {
  constexpr int16_t Reach = RangeOutOfReachString, NotANumber = RangeNotANumberString;
  const struct {
    const char* top;
    const char* bottom;
    bool enabled;
    int16_t refused;  // the item flashed, 0 when the range is taken
    int16_t reason;   // the status line's string
  } cases[] = {
      {"1e300", "-1", true, TopEdit, Reach},      {"1", "-1e300", true, BottomEdit, Reach},
      {"1e300", "-1e300", false, TopEdit, Reach}, {"3.5e38", "0", true, TopEdit, Reach},
      {"1e400", "0", false, TopEdit, Reach},      {"2", "-1e39", false, BottomEdit, Reach},
      {"abc", "-1", true, TopEdit, NotANumber},   {"2", "x", false, BottomEdit, NotANumber},
      {"-", "abc", true, TopEdit, NotANumber},    {"1e300", "abc", true, TopEdit, Reach},
      {"3.4e38", "-3.4e38", true, 0, 0},
  };
  for (const auto& c : cases) {
    OpenAndSelect(16, 1);
    StoredChannel stored;  // the explicit range 1 to -1
    stored.enabled = c.enabled;
    SetRecord(3, stored);
    SelectChannel(dialog, 3, 0, h);
    const std::vector<uint32_t> formulaStatus = StatusPixels();
    const std::vector<uint32_t> told = c.refused != 0 ? StatusDrawnAs(c.reason) : formulaStatus;
    DrawFormulaStatus(dialog, FormulaStatus);
    SetItemText(TopEdit, c.top);
    SetItemText(BottomEdit, c.bottom);
    const uint32_t beeps = BeepCount();
    const uint32_t ticks = TickCount();

    EXPECT_EQ(HandleSettingsItem(dialog, Ok, h), c.refused != 0 ? 0 : Ok) << c.top << " " << c.bottom;
    SelectChannel(dialog, 5, 1, h);
    if (c.refused == 0) {
      EXPECT_EQ(Data().selectedChannel, 5);
      EXPECT_EQ(Record(3).top, double(3.4e38f));
      EXPECT_EQ(Record(3).bottom, double(-3.4e38f));
      EXPECT_EQ(BeepCount(), beeps);
      continue;
    }
    EXPECT_EQ(Data().selectedChannel, 3) << c.top << " " << c.bottom;
    EXPECT_EQ(BeepCount(), beeps + 2) << "once for OK, once for the change of channel";
    EXPECT_EQ(TickCount(), ticks + 10);
    const std::string typed = c.refused == TopEdit ? c.top : c.bottom;
    EXPECT_EQ(ItemText(c.refused), typed);
    int16_t start = -1, end = -1;
    toolbox::GetItemSelection(dialog, c.refused, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, int16_t(typed.size()));
    EXPECT_TRUE(StatusPixels() == told) << c.top << " " << c.bottom;
    for (const ChannelSettings& ch : {Record(3), Data().workingChannel}) {
      EXPECT_TRUE(std::isfinite(ch.top) && std::isfinite(ch.bottom)) << c.top << " " << c.bottom;
      EXPECT_TRUE(ch.top == 1.0 || ch.top == std::strtod(c.top, nullptr)) << c.top;
      EXPECT_TRUE(ch.bottom == -1.0 || ch.bottom == std::strtod(c.bottom, nullptr)) << c.bottom;
      // Text that is no number is never taken as 0.
      if (c.reason == NotANumber) {
        EXPECT_EQ(c.refused == TopEdit ? ch.top : ch.bottom, c.refused == TopEdit ? 1.0 : -1.0) << c.top;
      }
    }
    if (c.refused == BottomEdit && c.reason == Reach) Snapshot("editing_range_out_of_reach");
    // Once the values are ones a record holds, the status line tells of the formula again.
    SetItemText(TopEdit, "0.5");
    SetItemText(BottomEdit, "-0.5");
    DrawFormulaStatus(dialog, FormulaStatus);
    EXPECT_TRUE(StatusPixels() == formulaStatus) << c.top << " " << c.bottom;
  }
}

// A top or bottom emptied by the person keeps the value it had: OK takes the
// rest, and the field shows the kept value again.
TEST_F(ChannelEditing, AnEmptiedTopOrBottomKeepsTheLastValue) {
  OpenAndSelect(16, 1);
  StoredChannel stored;  // the explicit range 1 to -1
  SetRecord(3, stored);
  SelectChannel(dialog, 3, 0, h);
  SetItemText(TopEdit, "");
  SetItemText(BottomEdit, " -2 ");
  const uint32_t beeps = BeepCount();
  EXPECT_EQ(HandleSettingsItem(dialog, Ok, h), Ok);
  EXPECT_EQ(BeepCount(), beeps);
  EXPECT_EQ(Record(3).top, 1.0);
  EXPECT_EQ(Record(3).bottom, -2.0);
  EXPECT_EQ(ItemText(TopEdit), "1.0000");
}

// Values fixed decimals would show as 0 or as a long row of digits are shown
// with an exponent, so that reading the items back keeps them.
TEST_F(ChannelEditing, VeryLargeAndVerySmallRangesSurviveTheirOwnDisplay) {
  const struct {
    const char* top;
    const char* bottom;
    const char* shownTop;
    const char* shownBottom;
  } cases[] = {{"1e30", "-1e30", "1.0000e+30", "-1.0000e+30"},
               {"1e-30", "-1e-30", "1.0000e-30", "-1.0000e-30"},
               {"3e-5", "1e-5", "3.0000e-05", "1.0000e-05"}};
  for (const auto& c : cases) {
    OpenAndSelect(16, 1);
    host::SetDialogItemChecked(dialog, ExplicitRange, 1);
    SetItemText(TopEdit, c.top);
    SetItemText(BottomEdit, c.bottom);
    ASSERT_TRUE(ReadChannelItems(dialog, 1, 0, h)) << c.top;
    EXPECT_EQ(ItemText(TopEdit), c.shownTop);
    EXPECT_EQ(ItemText(BottomEdit), c.shownBottom);
    EXPECT_FALSE(WorkingChannelChanged(dialog, h)) << c.top;
    ASSERT_TRUE(ReadChannelItems(dialog, 1, 0, h)) << c.top;
    EXPECT_EQ(float(Record(1).top), std::strtof(c.top, nullptr));
    EXPECT_EQ(float(Record(1).bottom), std::strtof(c.bottom, nullptr));
  }
}

TEST_F(ChannelEditing, DerivedRangeFollowsTheRangePopup) {
  OpenAndSelect(16, 1);
  host::SetDialogItemValue(dialog, RangePopup, 12 - 4);
  ApplyChannelEdits(dialog, 1, h);
  EXPECT_EQ(Data().workingChannel.rangeIndex, 12);
  EXPECT_EQ(Record(1).rangeIndex, 12);
  EXPECT_EQ(ItemText(RangePopup), Text(RangeText(12)));
  EXPECT_FALSE(toolbox::IsItemVisible(dialog, TopEdit));
  EXPECT_TRUE(toolbox::IsItemVisible(dialog, TopStatic));
  EXPECT_FALSE(toolbox::IsItemEnabled(dialog, UnitsPopup));
  EXPECT_EQ(ItemText(TopStatic), ItemText(TopEdit));
}

TEST_F(ChannelEditing, ApplyReadsAFaultyFormulaAndFlashesIt) {
  OpenAndSelect(16, 2);  // off
  SetItemText(Formula, "t+");
  const uint32_t beeps = BeepCount();
  ApplyChannelEdits(dialog, 1, h);
  EXPECT_EQ(BeepCount(), beeps + 1);  // validated although the channel is off
  EXPECT_EQ(FormulaOf(Data().workingChannel), "t+");
  EXPECT_EQ(FormulaOf(Record(2)), "t+");
  EXPECT_EQ(Record(2).enabled, 0);
}

TEST_F(ChannelEditing, StatusLineNamesWhatIsWrong) {
  OpenAndSelect(16, 1);
  const struct {
    const char* formula;
    int16_t result;  // the compiler's
  } cases[] = {{"sin(t)", 0}, {"", 4}, {"t$", 1}, {"sin(t", 2}, {"foo(t)", 3}, {"2 t", 4}, {"sin", 5}};
  for (const auto& c : cases) {
    SetItemText(Formula, c.formula);
    DrawFormulaStatus(dialog, FormulaStatus);
    const std::vector<uint32_t> drawn = StatusPixels();
    EXPECT_TRUE(drawn == StatusDrawnAs(FaultDescriptionString(c.result))) << c.formula;
  }
  // Every status text says in words what is wrong; only the two limits are numbers.
  for (int16_t result = 0; result <= 9; ++result) {
    const std::string text = Text(ListString(Data().stringList, FaultDescriptionString(result)));
    EXPECT_GT(text.size(), 8u) << result;
    EXPECT_LT(text.size(), 90u) << result;
    const bool namesALimit = result == 6 || result == 7;  // too long, too many numbers
    EXPECT_EQ(text.find_first_of("0123456789") != std::string::npos, namesALimit) << result;
  }
  Snapshot("editing_status_line");
}

TEST_F(ChannelEditing, RangeTextIsTheHostsTextForTheRangesTop) {
  OpenDialog(16);
  RangeInfo info{};
  host::GetRangeInfo(9, 1, &info);
  Str255 expected;
  host::FormatRangeText(NominalTop, &info, 1, 1, expected);
  EXPECT_EQ(Text(RangeText(9)), Text(expected));
  EXPECT_FALSE(Text(RangeText(9)).empty());
}

}  // namespace
