// The host's dialog services as the settings dialog calls them, through the
// service table, on the extension's own dialog 220 from the built bundle.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "extension/support/host_link.h"
#include "host/core/host.h"
#include "host/core/service_registry.h"
#include "host/dialog/alert_window.h"
#include "host/dialog/dialog_host_state.h"
#include "host/graph/graph_control.h"
#include "lumet/wire_codes.h"
#include "tests/support/host_fixture.h"
#include "tests/support/pascal_text.h"
#include "tests/support/test_paths.h"
#include "toolbox/clock.h"
#include "toolbox/cursor.h"
#include "toolbox/dialogs.h"
#include "toolbox/event_script.h"
#include "toolbox/events.h"
#include "toolbox/mac_roman.h"
#include "toolbox/menus.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

// The built bundle loaded into a host: dialog 220 comes from its resource file.
class DialogServices : public HostFixture {
 protected:
  // The base set-up comes first because the dialog is fetched through the host's service table.
  // The event state is reset before the dialog exists, so each test begins without events left by
  // another. Making the dialog's port current lets later drawing and pixel reads go to this
  // dialog.
  void SetUp() override {
    HostFixture::SetUp();
    toolbox::ResetEventState();
    dialog = Service<host::NewExtensionDialogProc>(host::NewExtensionDialogSlot)(220);
    ASSERT_NE(dialog, nullptr);
    SetPortDialogPort(dialog);
  }
  void TearDown() override {
    // TearDown also runs after a fatal failure in SetUp, when dialog may still be null. The dialog
    // is disposed of while the host still stands, before the base class takes it down.
    if (dialog != nullptr) DisposeDialog(dialog);
    toolbox::ResetEventState();
    HostFixture::TearDown();
  }

  std::string ItemText(int16_t item) {
    Str255 text;
    host::GetDialogItemText(dialog, item, text);
    return Text(text);
  }

  // The centre in the dialog's own coordinates, vertical part first as Point orders it. Item 3,
  // with top 30, left 10, bottom 470 and right 230, gives v 250 and h 120.
  Point ItemCentre(int16_t item) {
    Rect box;
    host::GetDialogItemRect(dialog, item, &box);
    return Point{int16_t((box.top + box.bottom) / 2), int16_t((box.left + box.right) / 2)};
  }

  DialogRef dialog = nullptr;
};

TEST_F(DialogServices, PlaceDialogWindowCentresItOnTheScreen) {
  // The tests below address items by number up to 30, so a shorter item list would make them
  // meaningless.
  EXPECT_GE(CountDITL(dialog), 30);
  WindowRef window = GetDialogWindow(dialog);
  Str255 name;
  SetText(name, "Wavelore");
  Service<host::PlaceDialogWindowProc>(host::PlaceDialogWindowSlot)(window, name, FourCharCode("DLOG"), 220, 0, 8);
  Rect bounds;
  GetWindowBounds(window, &bounds);
  const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  // The expected screen is 1280 by 800: a window 640 wide and 500 high would have its left edge at
  // 320 and its top at 150.
  EXPECT_EQ(bounds.left, (1280 - width) / 2);
  EXPECT_EQ(bounds.top, (800 - height) / 2);
  Str255 title;
  GetWTitle(window, title);
  EXPECT_EQ(Text(title), "Wavelore");
}

TEST_F(DialogServices, ModalDialogIsShownBetweenBeginAndEnd) {
  WindowRef window = GetDialogWindow(dialog);
  // Hidden first, so that the visibility checked below can only come from BeginModalDialog.
  HideWindow(window);
  Service<host::BeginModalDialogProc>(host::BeginModalDialogSlot)(dialog);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(FrontWindow(), window);
  Service<host::EndModalDialogProc>(host::EndModalDialogSlot)(dialog);
  EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(DialogServices, RunModalDialogAnswersTheItemHitOrWhatTheFilterConsumed) {
  // RunModalDialog is given no dialog: it works on the one that BeginModalDialog made current, so
  // the begin has to come first and the end last.
  host::BeginModalDialog(dialog);
  const auto run = Service<host::RunModalDialogProc>(host::RunModalDialogSlot);
  // The click is queued before the run starts, since the run does not return until an item is hit
  // or a filter takes an event.
  toolbox::PostClick(GetDialogWindow(dialog), ItemCentre(9), 0);
  int16_t itemHit = 0;
  run(nullptr, &itemHit);
  EXPECT_EQ(itemHit, 9);

  // A filter that takes the first event it sees: the run returns, itemHit untouched.
  static int seen = 0;
  // The filter has to be a plain function pointer, so its lambda can capture nothing and counts in
  // a static. The initialiser runs once per process; this assignment makes a repeated run of the
  // test start from 0 as well.
  seen = 0;
  ModalFilterUPP consumeAll = [](DialogRef, EventRecord*, int16_t*) -> Boolean { return ++seen > 0; };
  itemHit = 0;
  run(consumeAll, &itemHit);
  EXPECT_EQ(itemHit, 0);
  EXPECT_EQ(seen, 1);
  host::EndModalDialog(dialog);
}

TEST_F(DialogServices, ItemRectanglesTextsAndValues) {
  Rect list;
  Service<host::GetDialogItemRectProc>(host::GetDialogItemRectSlot)(dialog, 3, &list);
  EXPECT_EQ(list.top, 30);
  EXPECT_EQ(list.left, 10);
  EXPECT_EQ(list.bottom, 470);
  EXPECT_EQ(list.right, 230);

  Str255 formula;
  // B9 is π in Mac Roman. The text must come back unchanged, with no conversion to UTF-8 on the
  // way in or out.
  SetText(formula, "sin(2*\xB9*t)");
  Service<host::SetDialogItemTextProc>(host::SetDialogItemTextSlot)(dialog, 11, formula);
  Str255 read;
  Service<host::GetDialogItemTextProc>(host::GetDialogItemTextSlot)(dialog, 11, read);
  EXPECT_EQ(Text(read), "sin(2*\xB9*t)");

  const auto getValue = Service<host::GetDialogItemValueProc>(host::GetDialogItemValueSlot);
  // The checked state is read back through the same value service as a popup's choice: 1 for
  // checked, 0 for unchecked.
  Service<host::SetDialogItemCheckedProc>(host::SetDialogItemCheckedSlot)(dialog, 15, 1);
  EXPECT_EQ(getValue(dialog, 15), 1);
  Service<host::SetDialogItemCheckedProc>(host::SetDialogItemCheckedSlot)(dialog, 9, 0);
  EXPECT_EQ(getValue(dialog, 9), 0);
  Service<host::SetDialogItemValueProc>(host::SetDialogItemValueSlot)(dialog, 14, 4);
  EXPECT_EQ(getValue(dialog, 14), 4);
  Service<host::SetDialogItemValueProc>(host::SetDialogItemValueSlot)(dialog, 5, 11);
  EXPECT_EQ(getValue(dialog, 5), 11);
  EXPECT_EQ(getValue(dialog, 3), 0);   // a user item has no value
  EXPECT_EQ(getValue(dialog, 99), 0);  // nor an item the dialog lacks

  // A popup shows a text set on it (the range popup shows the range's text).
  Str255 range;
  SetText(range, "1 V");
  host::SetDialogItemText(dialog, 14, range);
  EXPECT_EQ(ItemText(14), "1 V");
}

TEST_F(DialogServices, ShowingEnablingAndControlHandles) {
  const auto show = Service<host::ShowDialogItemProc>(host::ShowDialogItemSlot);
  show(dialog, 18, 0);
  EXPECT_FALSE(toolbox::IsItemVisible(dialog, 18));
  show(dialog, 18, 1);
  EXPECT_TRUE(toolbox::IsItemVisible(dialog, 18));

  const auto enable = Service<host::SetDialogItemEnabledProc>(host::SetDialogItemEnabledSlot);
  ControlRef units = Service<host::GetDialogItemHandleProc>(host::GetDialogItemHandleSlot)(dialog, 16);
  ASSERT_NE(units, nullptr);
  // Disabling has to reach both the dialog's own note of the item and the control behind it, so
  // each step checks the two separately.
  enable(dialog, 16, 0);
  EXPECT_FALSE(toolbox::IsItemEnabled(dialog, 16));
  EXPECT_FALSE(IsControlActive(units));
  enable(dialog, 16, 1);
  EXPECT_TRUE(toolbox::IsItemEnabled(dialog, 16));
  EXPECT_TRUE(IsControlActive(units));

  EXPECT_EQ(host::GetDialogItemHandle(dialog, 3), nullptr);  // the channel list is no control
  EXPECT_EQ(host::GetDialogItemHandle(dialog, 99), nullptr);
}

TEST_F(DialogServices, SetupDialogItemMakesTheChannelPopup) {
  struct Case {
    int16_t hostChannels;
    int16_t offered;
  };
  // The popup offers as many channels as the host has, up to 32: 12 and 16 are taken as they are,
  // 40 is cut to 32. The menu is filled during SetupDialogItem, so the setting must be changed
  // before that call, and a repeated call on the same item replaces the old menu contents.
  for (const Case& c : {Case{12, 12}, Case{16, 16}, Case{40, 32}}) {
    host().Settings().channelCount = c.hostChannels;
    Service<host::SetupDialogItemProc>(host::SetupDialogItemSlot)(dialog, 29, 1, 0, 0);
    MenuRef menu = GetControlPopupMenuHandle(host::GetDialogItemHandle(dialog, 29));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(CountMenuItems(menu), c.offered);
    Str255 last;
    GetMenuItemText(menu, CountMenuItems(menu), last);
    // The last entry's text is its own position, so menu item number and channel number are the
    // same. That is why value 7 reads back as the text "7" below.
    EXPECT_EQ(Text(last), std::to_string(c.offered));
    host::SetDialogItemValue(dialog, 29, 7);
    EXPECT_EQ(host::GetDialogItemValue(dialog, 29), 7);
    EXPECT_EQ(ItemText(29), "7");
  }
}

TEST_F(DialogServices, SetDialogItemNumberFormatsWithTheHostsSeparator) {
  const auto setNumber = Service<host::SetDialogItemNumberProc>(host::SetDialogItemNumberSlot);
  setNumber(dialog, 18, 1.5, 2, 1);
  EXPECT_EQ(ItemText(18), "1.50");
  // The separator is changed after a first number has been written, which shows that the setting
  // is looked up on each call.
  host().Settings().decimalSeparator = ',';
  setNumber(dialog, 19, -0.25, 3, 1);
  EXPECT_EQ(ItemText(19), "-0,250");
}

// Fixed decimals cannot show a value from 1e15 on, nor a small one they would
// round to 0: those are written with an exponent, never cut at 255 characters.
TEST_F(DialogServices, SetDialogItemNumberWritesWhatFixedDecimalsCannotShowWithAnExponent) {
  const auto setNumber = Service<host::SetDialogItemNumberProc>(host::SetDialogItemNumberSlot);
  // With an exponent, the digits after the point are the value's exponent plus the decimals asked
  // for, held between 0 and 15: 1.25e20 with -16 gives 20 - 16 = 4, 1e300 with 4 gives 304 and is
  // held to 15, 3.0 with -1 gives 0. Values too small for fixed decimals keep the decimals as
  // asked: -2.5e-7 with 2 gives "-2.50e-07". Rounding decides the switch: at 4 decimals 0.00005
  // still shows as 0.0001, while 0.00004 would show as 0. A true 0 stays fixed.
  const struct {
    double value;
    int16_t decimals;
    const char* text;
  } cases[] = {
      {1.5, 2, "1.50"},
      {0.00005, 4, "0.0001"},
      {0.0, 4, "0.0000"},
      {99999999999999.0, 0, "99999999999999"},
      {1e15, 0, "1.000000000000000e+15"},
      {1.25e20, -16, "1.2500e+20"},
      {-3.4028234663852886e38, -34, "-3.4028e+38"},
      {1e300, -296, "1.0000e+300"},
      {1e300, 4, "1.000000000000000e+300"},
      {0.00004, 4, "4.0000e-05"},
      {1e-30, 4, "1.0000e-30"},
      {-2.5e-7, 2, "-2.50e-07"},
      {3.0, -1, "3e+00"},
  };
  for (const auto& c : cases) {
    setNumber(dialog, 18, c.value, c.decimals, 1);
    EXPECT_EQ(ItemText(18), c.text) << c.value << " with " << c.decimals;
  }
  // The host's separator applies to the mantissa of the exponent form too.
  host().Settings().decimalSeparator = ',';
  setNumber(dialog, 18, -1e-30, 4, 1);
  EXPECT_EQ(ItemText(18), "-1,0000e-30");
}

TEST_F(DialogServices, UnitsPopupShowsAndChangesTheUnits) {
  ControlRef control = host::GetDialogItemHandle(dialog, 16);
  ASSERT_NE(control, nullptr);
  int16_t state = 0;
  Str255 units;
  SetText(units, "mV");
  Service<host::SetUnitsPopupProc>(host::SetUnitsPopupSlot)(control, units, &state);
  EXPECT_EQ(ItemText(16), "mV");
  MenuRef menu = GetControlPopupMenuHandle(control);
  ASSERT_NE(menu, nullptr);
  Str255 itemText;
  // The control's value is the menu position of the unit shown, so looking up that position must
  // lead back to "mV".
  GetMenuItemText(menu, uint16_t(GetControlValue(control)), itemText);
  EXPECT_EQ(Text(itemText), "mV");
  GetMenuItemText(menu, 1, itemText);
  EXPECT_EQ(Text(itemText), "Other\xC9");

  // A listed unit: changed, the text is the item's.
  int16_t degrees = 0;
  for (uint16_t i = 1; i <= CountMenuItems(menu); ++i) {
    // The position of the degree unit is searched for, so the test does not depend on the order of
    // the units. The literal is split because C is a hex digit: written in one piece, the escape
    // would swallow it.
    GetMenuItemText(menu, i, itemText);
    if (Text(itemText) ==
        "\xA1"
        "C")
      degrees = int16_t(i);
  }
  // 0 means the unit was not found, and positions 1 and 2 belong to "Other" and "None", so a real
  // unit must lie beyond them.
  ASSERT_GT(degrees, 2);
  const auto choice = Service<host::UnitsPopupChoiceProc>(host::UnitsPopupChoiceSlot);
  // The answer is 1 only when the choice changes the units. The new text is written into the
  // caller's string and shown on the popup, and both are checked.
  EXPECT_EQ(choice(control, degrees, units, &state), 1);
  EXPECT_EQ(Text(units),
            "\xA1"
            "C");
  EXPECT_EQ(ItemText(16),
            "\xA1"
            "C");
  EXPECT_EQ(choice(control, degrees, units, &state), 0);  // the same again: no change
  EXPECT_EQ(Text(units),
            "\xA1"
            "C");

  // "None": the channel's no-units text, one no-break space.
  EXPECT_EQ(choice(control, 2, units, &state), 1);
  EXPECT_EQ(Text(units), std::string(1, char(NoBreakSpace)));
  // What the popup shows and what the channel stores differ here: the item reads "None" while
  // units holds the single no-break space.
  EXPECT_EQ(ItemText(16), "None");
  EXPECT_EQ(choice(control, 2, units, &state), 0);
  EXPECT_EQ(choice(control, 3, units, &state), 0);   // the separator line
  EXPECT_EQ(choice(control, 99, units, &state), 0);  // no such item
}

TEST_F(DialogServices, UnitsPopupOtherAsksForTheText) {
  ControlRef control = host::GetDialogItemHandle(dialog, 16);
  int16_t state = 0;
  Str255 units;
  SetText(units, "V");
  host::SetUnitsPopup(control, units, &state);
  const auto choice = Service<host::UnitsPopupChoiceProc>(host::UnitsPopupChoiceSlot);

  Str255 typed;
  SetText(typed, "kg/m\xB3");
  // The prompt runs its own modal loop inside the choice call, so the typing and the closing
  // Return must be waiting in the queue before that call.
  toolbox::PostTyping(typed, 0);
  toolbox::PostKeyDown(kReturnCharCode, kVirtualReturnKey, 0);
  EXPECT_EQ(choice(control, 1, units, &state), 1);
  EXPECT_EQ(Text(units), "kg/m\xB3");
  EXPECT_EQ(ItemText(16), "kg/m\xB3");
  EXPECT_EQ(FrontWindow(), GetDialogWindow(dialog)) << "the prompt is gone";

  // Cancelled: the units stay.
  toolbox::PostTyping(typed, 0);
  toolbox::PostKeyDown(kEscapeCharCode, kVirtualEscapeKey, 0);
  // Posting only queues the keys. The units can therefore still be set to "Pa" here, before the
  // prompt opens and meets the Escape.
  SetText(units, "Pa");
  host::SetUnitsPopup(control, units, &state);
  EXPECT_EQ(choice(control, 1, units, &state), 0);
  EXPECT_EQ(Text(units), "Pa");

  // A typed text longer than the channel's 25 characters is cut.
  toolbox::PostTyping(reinterpret_cast<const unsigned char*>("\x1E"
                                                             "abcdefghijklmnopqrstuvwxyz0123"),
                      0);
  toolbox::PostKeyDown(kReturnCharCode, kVirtualReturnKey, 0);
  EXPECT_EQ(choice(control, 1, units, &state), 1);
  // 30 characters were typed, 26 letters and 4 digits; the first 25 end at y.
  EXPECT_EQ(Text(units), "abcdefghijklmnopqrstuvwxy");
}

TEST_F(DialogServices, StandardFilterTakesReturnAndEscape) {
  // The host hands out its standard filter as a plain number, host value 201. It is widened to
  // pointer size before the cast to a function pointer.
  const auto filter =
      reinterpret_cast<ModalFilterUPP>(intptr_t(Service<host::GetHostValueProc>(host::GetHostValueSlot)(201)));
  ASSERT_NE(filter, nullptr);
  struct Case {
    uint8_t character;
    uint16_t modifiers;
    Boolean taken;
    int16_t item;
  };
  // Return and Enter stand for item 1, Escape and Command-period for item 2. A period without the
  // Command key must pass through, or it could not be typed into a text field.
  const Case cases[] = {
      {kReturnCharCode, 0, true, 1}, {kEnterCharCode, 0, true, 1}, {kEscapeCharCode, 0, true, 2},
      {'.', cmdKey, true, 2},        {'.', 0, false, -1},          {'a', 0, false, -1},
  };
  for (const Case& c : cases) {
    EventRecord event{};
    event.what = keyDown;
    // Only the character is filled in and the key code bits stay 0, so the filter has to decide by
    // character.
    event.message = c.character;
    event.modifiers = c.modifiers;
    // -1 is no item number: if it is still there afterwards, the filter left itemHit alone, as it
    // must for an event it does not take.
    int16_t itemHit = -1;
    EXPECT_EQ(InvokeModalFilterUPP(dialog, &event, &itemHit, filter), c.taken) << int(c.character);
    EXPECT_EQ(itemHit, c.item) << int(c.character);
  }
  EventRecord click{};
  click.what = mouseDown;
  int16_t itemHit = -1;
  EXPECT_FALSE(InvokeModalFilterUPP(dialog, &click, &itemHit, filter));
}

TEST_F(DialogServices, FlashKeysCursorAndPopupEnd) {
  const uint32_t before = TickCount();
  Service<host::FlashDialogButtonProc>(host::FlashDialogButtonSlot)(dialog, 20);
  // The flash must last at least 8 ticks, about 0.13 s at 60 ticks per second, to be seen. The
  // unsigned difference stays right even if the tick counter wraps in between.
  EXPECT_GE(TickCount() - before, 8u);

  const auto isKeyDown = Service<host::IsKeyDownProc>(host::IsKeyDownSlot);
  // 56 is the Mac virtual key code of the Shift key, which is why setting the shiftKey modifier
  // turns the answer to 1.
  EXPECT_EQ(isKeyDown(56), 0);
  toolbox::SetModifierKeys(shiftKey);
  EXPECT_EQ(isKeyDown(56), 1);
  toolbox::SetModifierKeys(0);
  EXPECT_EQ(isKeyDown(56), 0);

  Service<host::SetCursorShapeProc>(host::SetCursorShapeSlot)(11);
  EXPECT_EQ(lumet::CurrentDialogState().cursorShape, 11);
  // Closing a popup puts the cursor back to shape 0 and is counted; the count of 1 relies on the
  // dialog state being fresh for this test.
  Service<host::AfterPopupMenuProc>(host::AfterPopupMenuSlot)();
  EXPECT_EQ(lumet::CurrentDialogState().cursorShape, 0);
  EXPECT_EQ(lumet::CurrentDialogState().popupsClosed, 1);
}

// Each shape shows its platform cursor: the headless session records the changes.
TEST_F(DialogServices, CursorShapesShowPlatformCursors) {
  toolbox::StartHeadlessSession();
  const auto setShape = Service<host::SetCursorShapeProc>(host::SetCursorShapeSlot);
  setShape(int16_t(lumet::GraphCursor::Pan));
  setShape(int16_t(lumet::GraphCursor::Pan));  // the filter repeats it on every movement
  setShape(int16_t(lumet::GraphCursor::Zoom));
  setShape(int16_t(lumet::GraphCursor::MenuButton));
  setShape(0);
  setShape(11);  // the span popup's arrow
  Service<host::AfterPopupMenuProc>(host::AfterPopupMenuSlot)();
  setShape(-3);  // no picture of the host's: the arrow
  // A different cursor in between makes the arrow for the unknown shape 4000 visible as a change
  // of its own.
  setShape(int16_t(lumet::GraphCursor::Pan));
  setShape(4000);
  // Ten calls leave eight entries, because only changes are recorded: the second Pan repeats the
  // first, and shape -3 asks for the arrow that is already showing after the popup closed.
  EXPECT_EQ(
      toolbox::HeadlessCursorRecord(),
      (std::vector<CursorKind>{CursorKind::ResizeUpDown, CursorKind::Crosshair, CursorKind::Hand, CursorKind::Arrow,
                               CursorKind::Hand, CursorKind::Arrow, CursorKind::ResizeUpDown, CursorKind::Arrow}));
  EXPECT_EQ(toolbox::CurrentCursorKind(), CursorKind::Arrow);
  toolbox::EndSession();
}

TEST_F(DialogServices, UserItemsDrawThroughTheirProcedures) {
  // User item procedures are plain function pointers without a context argument, so the lambda
  // reports what it was called with through statics.
  static DialogRef drawnDialog = nullptr;
  static int16_t drawnItem = 0;
  const auto setProc = Service<host::SetUserItemProcProc>(host::SetUserItemProcSlot);
  setProc(dialog, 3, [](DialogRef d, int16_t item) {
    drawnDialog = d;
    drawnItem = item;
  });
  // The service table holds untyped procedures. The host's own drawing procedure is taken straight
  // from its slot and cast to the type the dialog expects, without being called here.
  setProc(dialog, 28, reinterpret_cast<UserItemUPP>(gHostServices->slots[host::DrawDefaultUserItemSlot]));
  DrawDialog(dialog);
  EXPECT_EQ(drawnDialog, dialog);
  EXPECT_EQ(drawnItem, 3);
  // The default ring lies between item 28's edge and the OK button inside it.
  const Rect ring = toolbox::GetItemRect(dialog, 28);
  RGBColor colour;
  // The sample is taken at the middle of the top edge, one pixel down, where the ring passes.
  // Colour parts run to 0xFFFF, so a red below 0xF000 means something darker than the white
  // background was drawn.
  GetCPixel(int16_t((ring.left + ring.right) / 2), int16_t(ring.top + 1), &colour);
  EXPECT_LT(colour.red, 0xF000);
}

TEST_F(DialogServices, AlertWindowWaitsForOk) {
  host::BeginModalDialog(dialog);
  // The key is queued first because ShowAlertWindow does not return until the alert is answered.
  // Return and Escape both dismiss it, and the dialog is in front again afterwards.
  toolbox::PostKeyDown(kReturnCharCode, kVirtualReturnKey, 0);
  EXPECT_TRUE(lumet::ShowAlertWindow("Wavelore: Out of memory"));
  EXPECT_EQ(FrontWindow(), GetDialogWindow(dialog));
  toolbox::PostKeyDown(kEscapeCharCode, kVirtualEscapeKey, 0);
  EXPECT_TRUE(lumet::ShowAlertWindow("A second alert, dismissed with Escape."));
  host::EndModalDialog(dialog);
  HideWindow(GetDialogWindow(dialog));
  // With no dialog window showing, the answer is false and nothing is waited for; no key has been
  // posted for this call.
  EXPECT_FALSE(lumet::ShowAlertWindow("No window: terminal only."));
}

TEST_F(DialogServices, HeadlessAlertsAreCollectedWithoutAWindow) {
  host::BeginModalDialog(dialog);
  Str255 text;
  SetText(text, "Wavelore: Out of memory");
  Service<host::ShowAlertProc>(host::ShowAlertSlot)(text);  // returns at once: nobody could answer
  ASSERT_EQ(host().Alerts().size(), 1u);
  EXPECT_EQ(host().Alerts().back(), "Wavelore: Out of memory");
  EXPECT_EQ(FrontWindow(), GetDialogWindow(dialog));
  host::EndModalDialog(dialog);
}

// In the window mode the alert is a window that takes the user's answer (here
// a Return posted before it opens). Skipped where no display can be opened.
TEST_F(DialogServices, WindowModeAlertsWaitForTheUser) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the display libraries' own allocations read as leaks under the sanitizer";
#endif
  std::string error;
  if (!toolbox::StartWindowSession("Wavelore test", &error)) {
    // The skip below leaves the test at once and never reaches the EndSession at the bottom, so
    // the failed start is cleaned up here.
    toolbox::EndSession();
    GTEST_SKIP() << "no display: " << error;
  }
  host::BeginModalDialog(dialog);
  toolbox::PostKeyDown(kReturnCharCode, kVirtualReturnKey, 0);
  Str255 text;
  SetText(text, "Wavelore: Out of memory");
  host::ShowAlert(text);
  EventRecord event;
  // EventAvail looks at the queue without removing anything. Had the alert returned without
  // waiting, the Return would still be found here.
  EXPECT_FALSE(EventAvail(keyDownMask, &event)) << "the alert window took the Return";
  // The text is collected in window mode as well as being shown.
  EXPECT_EQ(host().Alerts().size(), 1u);
  host::EndModalDialog(dialog);
  toolbox::EndSession();
}

// The prompt and the alert as a person sees them, driven by an event script in
// a headless session; PNGs in build/snapshots/host/.
TEST_F(DialogServices, PromptAndAlertSnapshots) {
  const std::string folder = LumetBinDir() + "/../snapshots/host";
  std::filesystem::create_directories(folder);
  host::BeginModalDialog(dialog);
  toolbox::EventScript script;
  std::string error;
  // One script serves two modal loops in turn: its first Return closes the units prompt, and the
  // steps after it continue in the alert window. The typed text and each Return arrive only after
  // a wait, when the window has had time to open.
  ASSERT_TRUE(
      script.Parse("wait 2\ntype mm/s\nwait 2\nsnapshot units_prompt.png\nkey return\n"
                   "wait 2\nsnapshot alert_window.png\nkey return\n",
                   &error))
      << error;
  script.SetSnapshotFolder(folder);
  // The session keeps working from this script object, so the script must outlive it; EndSession
  // is called below before the object goes out of scope.
  toolbox::StartHeadlessSession(&script);
  ControlRef control = host::GetDialogItemHandle(dialog, 16);
  int16_t state = 0;
  Str255 units;
  SetText(units, "V");
  host::SetUnitsPopup(control, units, &state);
  EXPECT_EQ(host::UnitsPopupChoice(control, 1, units, &state), 1);
  EXPECT_EQ(Text(units), "mm/s");
  EXPECT_TRUE(
      lumet::ShowAlertWindow("Channel 3: the formula \xD2sin(t\xD3 has an error at character 6: "
                             "brackets do not match"));
  // The first failure is read only if there is one, since front() on an empty list is undefined.
  EXPECT_TRUE(script.Passed()) << (script.Failures().empty() ? "" : script.Failures().front());
  toolbox::EndSession();
  host::EndModalDialog(dialog);
  EXPECT_TRUE(std::filesystem::exists(folder + "/units_prompt.png"));
  EXPECT_TRUE(std::filesystem::exists(folder + "/alert_window.png"));
}

// The host's parts of the settings dialog in place (channel and units popups,
// the default ring, the range panel's box, the graph control), drawn as the
// dialog's first update would; build/snapshots/host/settings_host_parts.png.
TEST_F(DialogServices, HostPartsOfTheSettingsDialogSnapshot) {
  host::BeginModalDialog(dialog);
  host::SetupDialogItem(dialog, 29, 1, 0, 0);
  host::SetDialogItemValue(dialog, 29, 3);
  int16_t state = 0;
  Str255 units;
  SetText(units, "mV");
  host::SetUnitsPopup(host::GetDialogItemHandle(dialog, 16), units, &state);
  host::SetDialogItemChecked(dialog, 15, 1);
  host::ShowDialogItem(dialog, 19, 0);
  host::ShowDialogItem(dialog, 23, 0);
  host::ShowDialogItem(dialog, 7, 0);
  host::ShowDialogItem(dialog, 30, 0);
  host::SetUserItemProc(dialog, 28, reinterpret_cast<UserItemUPP>(gHostServices->slots[host::DrawDefaultUserItemSlot]));
  // The procedure gets nothing but the dialog and the item number, so it builds the channel
  // information it needs for the title itself and asks the dialog for the box on each drawing.
  host::SetUserItemProc(dialog, 24, [](DialogRef d, int16_t item) {
    ChannelDisplayInfo info{};
    info.explicitRange = 1;
    SetText(info.units, "mV");
    Str255 title;
    host::GetDisplayLabel(&info, title);
    Rect box;
    host::GetDialogItemRect(d, item, &box);
    host::DrawGroupBox(title, &box, 0);
  });
  // The items are drawn first; the graph, the axis lines and the arrow that follow lie inside item
  // 26 and must end up on top.
  DrawDialog(dialog);

  Rect preview;
  host::GetDialogItemRect(dialog, 26, &preview);
  // The strip is 49 pixels wide at the left of the preview, 5 below its top and 25 above its
  // bottom. The sums are of type int, and braces refuse to narrow them, hence the casts;
  // preview.left already has the right type.
  const Rect strip{int16_t(preview.top + 5), preview.left, int16_t(preview.bottom - 25), int16_t(preview.left + 49)};
  GraphRef graph = host::NewGraph(&strip, 0.9765625, -0.9765625, 1, 1);
  ASSERT_NE(graph, nullptr);
  ChannelDisplayInfo info{};
  host::GetRangeInfo(9, 1, &info.variant.range);
  // Range 9 is 500 mV, with full scale 500 and display factor 0.001, so the span factor becomes
  // 500 / 0.001 = 500000.
  info.spanFactor = info.variant.range.fullScale / info.variant.range.displayFactor;
  host::GraphSetChannelInfo(graph, &info);
  Str255 title;
  host::GetChannelTitle(3, title);
  host::GraphSetTitle(graph, title, 1);
  host::GraphInvalidate(graph, 1);
  ForeColor(blackColor);
  // An L-shaped pair of axes: down the strip's right edge, then along its bottom to 5 pixels
  // before the preview's right edge.
  MoveTo(strip.right, strip.top);
  LineTo(strip.right, strip.bottom);
  LineTo(int16_t(preview.right - 5), strip.bottom);
  host::DrawThemeArrow(PopupArrowKind, 0, int16_t(preview.right - 19), int16_t(preview.bottom - 12), 0);

  const std::string folder = LumetBinDir() + "/../snapshots/host";
  std::filesystem::create_directories(folder);
  // The picture is taken while the graph still exists and the dialog is still showing, before both
  // are taken away below.
  EXPECT_TRUE(toolbox::SnapshotWindow(GetDialogWindow(dialog), folder + "/settings_host_parts.png"));
  host::DisposeGraph(graph);
  host::EndModalDialog(dialog);
}

// A drag in the graph's strip from an event script, through the modal run with
// a filter that hands mouse-downs to the graph control first, as the
// extension's filter does; the script's end closes the dialog (Escape).
TEST_F(DialogServices, ScriptedDragPansTheGraphDuringTheModalRun) {
  Rect preview;
  host::GetDialogItemRect(dialog, 26, &preview);
  const Rect strip{int16_t(preview.top + 5), preview.left, int16_t(preview.bottom - 25), int16_t(preview.left + 49)};
  static GraphRef graph = nullptr;
  static int parts = 0;
  // The filter can capture nothing, so graph and counter are static. They are set here and not
  // only in their declarations, so that a repeated run gets a new graph and a count from 0.
  graph = host::NewGraph(&strip, 0.9765625, -0.9765625, 1, 1);
  parts = 0;
  ASSERT_NE(graph, nullptr);
  ModalFilterUPP filter = [](DialogRef d, EventRecord* event, int16_t* itemHit) -> Boolean {
    // A nonzero answer means the graph took the mouse-down and followed the drag to its end. The
    // filter then reports the event as consumed and leaves itemHit alone. Everything else goes to
    // the host's standard filter, without which the closing Escape would never become item 2.
    if (event->what == mouseDown && host::GraphClick(graph, event) != 0) {
      ++parts;
      return true;
    }
    const auto standard = reinterpret_cast<ModalFilterUPP>(intptr_t(host::GetHostValue(201)));
    return InvokeModalFilterUPP(d, event, itemHit, standard);
  };
  toolbox::EventScript script;
  std::string error;
  // The drag starts 25 pixels into the 49-pixel strip and 60 below its top, well within the graph,
  // and goes straight down by 40.
  const int h = strip.left + 25, v = strip.top + 60;
  ASSERT_TRUE(script.Parse("wait 3\ndrag " + std::to_string(h) + " " + std::to_string(v) + " " + std::to_string(h) +
                               " " + std::to_string(v + 40) + "\nwait 3\n",
                           &error))
      << error;
  toolbox::StartHeadlessSession(&script);
  host::BeginModalDialog(dialog);
  int16_t itemHit = 0;
  // The run returns once for the consumed drag, with itemHit still 0, and has to be entered again
  // to meet the Escape that gives item 2. The limit of 20 keeps a filter that goes on consuming
  // events from looping for ever.
  for (int runs = 0; runs < 20 && itemHit != 2; ++runs) {
    itemHit = 0;
    host::RunModalDialog(filter, &itemHit);
  }
  toolbox::EndSession();
  host::EndModalDialog(dialog);
  EXPECT_EQ(itemHit, 2);
  // The whole drag counts once: its movements and the release are handled inside GraphClick and do
  // not reach the filter as further mouse-downs.
  EXPECT_EQ(parts, 1);
  double top = 0, bottom = 0;
  host::GraphGetYRange(graph, &top, &bottom);
  // The strip's height shows 2 * 0.9765625 units, so 40 pixels are that share of it: in a strip
  // 200 pixels high the shift would be 40 * 1.953125 / 200 = 0.390625. Dragging down raises both
  // limits by the same amount, so the graph pans and its span stays as it was.
  const double shift = 40 * 2 * 0.9765625 / (strip.bottom - strip.top);
  EXPECT_NEAR(top, 0.9765625 + shift, 1e-9);
  EXPECT_NEAR(bottom, -0.9765625 + shift, 1e-9);
  host::DisposeGraph(graph);
}

}  // namespace
