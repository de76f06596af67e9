// The settings dialog's event filter: the command-key shortcuts for choosing
// channels, the check of the edits after two quiet seconds, the cursor over the
// span arrow, and the redraw skips dropped by any event.
#include "extension/dialog/event_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extension/dialog/channel_editing.h"
#include "extension/dialog/channel_list.h"
#include "extension/dialog/dialog_items.h"
#include "extension/dialog/settings_dialog.h"
#include "extension/support/host_link.h"
#include "host/dialog/cursor_shapes.h"
#include "host/dialog/dialog_host_state.h"
#include "tests/extension/dialog/dialog_events.h"
#include "tests/extension/dialog/dialog_fixture.h"
#include "tests/support/pascal_text.h"
#include "toolbox/clock.h"
#include "toolbox/quickdraw.h"
#include "toolbox/system.h"

namespace {

using namespace dialog_items;
using dialog_events::KeyEvent;
using dialog_events::NullEventAt;
using dialog_events::Offer;

constexpr uint8_t UpArrow = 30;
constexpr uint8_t DownArrow = 31;
constexpr uint64_t MicrosecondsPerTick = 1000000 / 60 + 1;  // enough to pass one tick boundary

class EventFilter : public DialogFixture {
 protected:
  // The filter's answer alone; a key it leaves is not typed into the dialog.
  bool Filter(EventRecord event) {
    int16_t hit = 0;
    return DialogEventFilter(dialog, &event, &hit) != 0;
  }
  std::vector<uint32_t> RowPixels(int16_t n) {
    const Rect row = RowRect(dialog, n);
    std::vector<uint32_t> pixels;
    for (int y = row.top; y < row.bottom; ++y) {
      for (int x = row.left; x < row.right; ++x) pixels.push_back(Pixel(x, y));
    }
    return pixels;
  }
  // A key that is not a shortcut: it moves the quiet check's deadline on.
  void Keystroke() { Filter(KeyEvent('x', 0)); }
};

TEST_F(EventFilter, CommandKeysChooseAmongTheChannelsTheHostOffers) {
  const struct {
    uint8_t character;
    uint16_t modifiers;
    int16_t shown;  // the channel on show afterwards, from channel 2 of 4
    bool consumed;
  } cases[] = {
      {'1', cmdKey, 1, true},       {'3', cmdKey, 3, true}, {'4', cmdKey, 4, true},
      {'5', cmdKey, 2, true},  // above the host's four channels: taken, nothing happens
      {'9', cmdKey, 2, true},       {'@', cmdKey, 2, true}, {UpArrow, cmdKey, 1, true},
      {DownArrow, cmdKey, 3, true}, {'3', 0, 2, false},     {'0', cmdKey, 2, false},
      {'B', cmdKey, 2, false},
  };
  OpenAndSelect(4, 2);
  const uint32_t beeps = BeepCount();
  for (const auto& c : cases) {
    SelectChannel(dialog, 2, 0, h);
    EXPECT_EQ(Filter(KeyEvent(c.character, c.modifiers)), c.consumed) << int(c.character);
    EXPECT_EQ(Data().selectedChannel, c.shown) << int(c.character);
    EXPECT_EQ(Data().workingChannel.channelNumber, c.shown) << int(c.character);
    EXPECT_EQ(ItemValue(ChannelPopup), c.shown) << int(c.character);
  }
  EXPECT_EQ(BeepCount(), beeps);
}

TEST_F(EventFilter, TheSevenCharactersAfterTheDigitsChooseChannelsTenToSixteen) {
  OpenAndSelect(16, 1);
  EXPECT_TRUE(Filter(KeyEvent(';')));
  EXPECT_EQ(Data().selectedChannel, 11);
  EXPECT_TRUE(Filter(KeyEvent('@')));
  EXPECT_EQ(Data().selectedChannel, 16);
  // The arrows stop at the ends and are taken all the same.
  EXPECT_TRUE(Filter(KeyEvent(DownArrow)));
  SelectChannel(dialog, 1, 0, h);
  EXPECT_TRUE(Filter(KeyEvent(UpArrow)));
  EXPECT_EQ(Data().selectedChannel, 1);
}

// With four channels, command-9 used to show channel 9 while the popup said 4,
// and its edits went to a record the host never reads.
TEST_F(EventFilter, ADigitAboveTheChannelCountKeepsTheEditsOfTheChannelOnShow) {
  OpenAndSelect(4, 3);
  SetItemText(Formula, "t*3");
  const std::string record9 = Text(Record(9).formula);
  EXPECT_TRUE(Filter(KeyEvent('9')));
  EXPECT_EQ(ItemText(Formula), "t*3");
  EXPECT_EQ(Data().selectedChannel, 3);
  EXPECT_EQ(Text(Record(9).formula), record9);
}

// The edits of the formula item are read once the user has left the dialog
// alone for more than 120 ticks: silently, and drawn only when they compile.
TEST_F(EventFilter, EditsAreReadAfterTwoQuietSeconds) {
  const struct {
    const char* formula;
    bool compiles;
  } cases[] = {{"0.5", true}, {"sin(t", false}};
  for (const auto& c : cases) {
    OpenAndSelect(4, 1);
    Data().redrawSkips = 0;
    DrawDialog(dialog);
    const std::vector<uint32_t> row = RowPixels(1);
    const std::string stored = Text(Data().workingChannel.formula);
    SetItemText(Formula, c.formula);
    Keystroke();
    const uint32_t beeps = BeepCount();
    const Point away{0, 0};

    AdvanceTestClock(QuietCheckTicks * 1000000 / 60);  // exactly the deadline: not yet
    Filter(NullEventAt(away));
    EXPECT_EQ(Text(Data().workingChannel.formula), stored) << c.formula;
    Keystroke();  // typing goes on: the two seconds start again
    AdvanceTestClock(QuietCheckTicks * 1000000 / 60);
    Filter(NullEventAt(away));
    EXPECT_EQ(Text(Data().workingChannel.formula), stored) << c.formula;

    AdvanceTestClock(MicrosecondsPerTick);
    Filter(NullEventAt(away));
    EXPECT_EQ(Text(Data().workingChannel.formula), c.formula);
    EXPECT_EQ(Text(Record(1).formula), c.formula);
    EXPECT_EQ(RowPixels(1) != row, c.compiles) << c.formula;
    EXPECT_EQ(BeepCount(), beeps) << c.formula;
  }
}

TEST_F(EventFilter, TheSpanArrowShowsItsCursorAndTakesTheEvent) {
  OpenAndSelect(4, 1);
  const Rect arrow = Data().spanPopupRect;
  Point over{int16_t((arrow.top + arrow.bottom) / 2), int16_t((arrow.left + arrow.right) / 2)};
  LocalToGlobal(&over);
  EXPECT_TRUE(Filter(NullEventAt(over)));
  EXPECT_EQ(lumet::CurrentDialogState().cursorShape, lumet::PopupArrowCursorShape);

  Rect formula;
  host::GetDialogItemRect(dialog, Formula, &formula);
  Point elsewhere{int16_t(formula.top + 2), int16_t(formula.left + 2)};
  LocalToGlobal(&elsewhere);
  EXPECT_FALSE(Filter(NullEventAt(elsewhere)));
}

// Popups of this platform post no update of their own, so the skips their
// handlers set would swallow a later draw: any event drops them.
TEST_F(EventFilter, ANullEventDropsPendingSkips) {
  OpenAndSelect(16, 1);
  host::SetDialogItemValue(dialog, RatePopup, 5);
  HandleSettingsItem(dialog, RatePopup, h);
  ASSERT_EQ(Data().redrawSkips, 2);
  Offer(dialog, NullEventAt(Point{0, 0}));
  EXPECT_EQ(Data().redrawSkips, 0);
}

}  // namespace
