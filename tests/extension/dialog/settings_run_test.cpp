// The run's item handlers called directly on an open dialog: the redraw skips
// of the popups, and the update that follows them.
#include <gtest/gtest.h>

#include "extension/dialog/dialog_block.h"
#include "extension/dialog/dialog_items.h"
#include "extension/dialog/settings_dialog.h"
#include "extension/support/host_link.h"
#include "tests/extension/dialog/dialog_events.h"
#include "tests/extension/dialog/dialog_fixture.h"
#include "toolbox/dialogs.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

using namespace dialog_items;

class SettingsRun : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    OpenAndSelect(16, 1);
    Data().redrawSkips = 0;
    DrawDialog(dialog);
  }
  Rect ItemRect(int16_t item) {
    Rect r;
    host::GetDialogItemRect(dialog, item, &r);
    return r;
  }
  // What another window leaves when it goes: the list and the preview erased
  // and invalid, and the update event that asks for them.
  void UncoverListAndPreview() {
    WindowRef window = GetDialogWindow(dialog);
    for (int16_t item : {ChannelList, Preview}) {
      const Rect r = ItemRect(item);
      EraseRect(&r);
      InvalWindowRect(window, &r);
    }
    EventRecord update{};
    update.what = updateEvt;
    update.message = uint32_t(reinterpret_cast<uintptr_t>(window));
    dialog_events::Offer(dialog, update);
  }
  int CurvePixels(int16_t item, int n) {
    return CountPixels(ItemRect(item), ColourPixel(int16_t(ChannelColourBase + n)));
  }
};

TEST_F(SettingsRun, TheOpenedDialogLooksAsItsReferenceImage) { CompareWithGolden("dialog_opened"); }

TEST_F(SettingsRun, TheRatePopupSetToItsOwnValueOnlySetsTheSkips) {
  const SettingsHeader before = DialogBlockHeader(h);
  host::SetDialogItemValue(dialog, RatePopup, int16_t(before.rateIndex - RatePopupOffset));
  const std::vector<uint32_t> pixels = Frame().pixels;
  EXPECT_EQ(HandleSettingsItem(dialog, RatePopup, h), RatePopup);
  EXPECT_EQ(Data().redrawSkips, 2);
  EXPECT_EQ(DialogBlockHeader(h).rateIndex, before.rateIndex);
  EXPECT_TRUE(Frame().pixels == pixels) << "nothing drawn";
}

// The platform's popups post no update of their own, so the skips the handlers
// set must not swallow the draws of the next update.
TEST_F(SettingsRun, AnUpdateAfterAnyPopupChoiceDrawsTheListAndThePreview) {
  struct Case {
    int16_t item;
    int16_t value;
  } cases[] = {{RatePopup, 5}, {RatePopup, 2}, {RangePopup, 4}, {RangePopup, 6}, {UnitsPopup, 5}};
  for (const Case& c : cases) {
    if (c.item == UnitsPopup) host::SetDialogItemEnabled(dialog, UnitsPopup, 1);
    host::SetDialogItemValue(dialog, c.item, c.value);
    HandleSettingsItem(dialog, c.item, h);
    UncoverListAndPreview();
    EXPECT_GT(CurvePixels(Preview, 1), 50) << c.item << " " << c.value;
    EXPECT_GT(CurvePixels(ChannelList, 1), 10) << c.item << " " << c.value;
    EXPECT_EQ(Data().redrawSkips, 0);
  }
}

TEST_F(SettingsRun, SendFormulasIsAPlainToggleOfTheItem) {
  const uint8_t stored = DialogBlockHeader(h).sendFormulas;
  for (int16_t expected : {1, 0, 1}) {
    HandleSettingsItem(dialog, SendFormulas, h);
    EXPECT_EQ(ItemValue(SendFormulas), expected);
  }
  EXPECT_EQ(DialogBlockHeader(h).sendFormulas, stored) << "the block takes it on OK only";
}

}  // namespace
