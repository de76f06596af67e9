// Items of the demonstration dialog through the dialog manager's calls:
// kinds and rectangles, texts, selection, visibility, controls and tracking.
#include "tests/toolbox/dialogs/demo_dialog.h"
#include "toolbox/framebuffer.h"
#include "toolbox/pascal_text.h"

namespace demo {
namespace {

// Checks the demonstration dialog from two sides: direct calls that read or change an item, and
// short event scripts that UseScript sets up and Run plays, returning the item that ended the
// dialog. Items hit during Run gather in seen.hits, so comparing the whole list also shows that
// nothing else was hit. Tests that read pixels first draw through DrawDialog or Run. A script that
// closes nothing ends Run with Cancel, which the update test relies on.
TEST_F(DemoDialog, ItemsComeFromTheResource) {
  EXPECT_EQ(CountDITL(dialog), 13);
  struct Expected {
    // itemDisable is a bit added to the kind, so a disabled item must match in both parts.
    int16_t item, kind;
  } kinds[] = {{OK, kButtonDialogItem},
               {Sketch, userItem},
               {Loud, kCheckBoxDialogItem},
               {Right, kRadioButtonDialogItem},
               {Colour, kResourceControlDialogItem},
               {NameLabel, statText | itemDisable},
               {Name, editText},
               {Disabled, kButtonDialogItem | itemDisable}};
  for (const Expected& expected : kinds) {
    DialogItemType kind = 0;
    Handle handle = nullptr;
    Rect box;
    GetDialogItem(dialog, expected.item, &kind, &handle, &box);
    EXPECT_EQ(kind, expected.kind) << expected.item;
  }
  Rect box = toolbox::GetItemRect(dialog, Name);
  // Top, left, bottom, right: the field is 16 high and 150 wide.
  EXPECT_EQ((std::vector<int>{box.top, box.left, box.bottom, box.right}), (std::vector<int>{104, 80, 120, 230}));
  EXPECT_EQ(ItemText(dialog, Name), "hello");
  EXPECT_EQ(ItemText(dialog, Wrapped), "A longer static text that wraps inside its box.");
  ControlRef colour = toolbox::GetItemControl(dialog, Colour);
  // Value 1 is the first of six choices, and its title is what the item gives as its text below.
  EXPECT_EQ(GetControlValue(colour), 1);
  EXPECT_EQ(GetControlMaximum(colour), 6);
  EXPECT_EQ(ItemText(dialog, Colour), "Red");
  // The first editable item has the keyboard, its text selected.
  EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), Name);
  int16_t start = 0, end = 0;
  toolbox::GetItemSelection(dialog, Name, &start, &end);
  EXPECT_EQ(start, 0);
  // "hello" has five characters, so 0 to 5 is the whole text.
  EXPECT_EQ(end, 5);
  WindowRef window = GetDialogWindow(dialog);
  EXPECT_EQ(GetDialogFromWindow(window), dialog);
  EXPECT_TRUE(IsWindowVisible(window));
  Rect bounds;
  GetWindowPortBounds(window, &bounds);
  EXPECT_EQ(bounds.right, 380);
  EXPECT_EQ(bounds.bottom, 250);
}

TEST_F(DemoDialog, MissingOrMalformedResourcesGiveNoDialog) {
  EXPECT_EQ(GetNewDialog(999, nullptr, nullptr), nullptr);
  // The same dialog bytes go with all three item lists, so the list alone decides the result. The
  // last one succeeds, which shows that the two refusals are not caused by these bytes.
  const uint8_t dlog[] = {0, 10, 0, 10, 0, 50, 0, 80, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  const uint8_t itemsPastTheEnd[] = {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 20, 8, 4, 'a'};
  EXPECT_EQ(toolbox::NewDialogFromResources(dlog, sizeof dlog, itemsPastTheEnd, sizeof itemsPastTheEnd), nullptr);
  const uint8_t unknownKind[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 20, 42, 0};
  EXPECT_EQ(toolbox::NewDialogFromResources(dlog, sizeof dlog, unknownKind, sizeof unknownKind), nullptr);
  const uint8_t oneStatic[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 20, 8, 1, 'a'};
  DialogRef made = toolbox::NewDialogFromResources(dlog, sizeof dlog, oneStatic, sizeof oneStatic);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(ItemText(made, 1), "a");
  // This dialog is separate from the fixture's member, so the test disposes of it.
  DisposeDialog(made);
}

TEST_F(DemoDialog, SelectingTextToTheEnd) {
  // The keyboard goes to Note first; otherwise Name, which has it from the start, would pass the
  // last check without being given it.
  SelectDialogItemText(dialog, Note, 0, 0);
  EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), Note);
  // An end past the text is pinned to its length: 32767 becomes 5 for "hello".
  SelectDialogItemText(dialog, Name, 2, 32767);
  int16_t start = 0, end = 0;
  toolbox::GetItemSelection(dialog, Name, &start, &end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 5);
  EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), Name);
}

TEST_F(DemoDialog, TextsByHandle) {
  Handle handle = nullptr;
  DialogItemType kind = 0;
  Rect box;
  GetDialogItem(dialog, Name, &kind, &handle, &box);
  // The first byte of a Pascal string is its length, here 3.
  Str255 text = {3, 'a', 'b', 'c'};
  // The handle from GetDialogItem stands for the item's text, so it serves for writing and for
  // reading back without naming the dialog again.
  SetDialogItemText(handle, text);
  Str255 back;
  GetDialogItemText(handle, back);
  EXPECT_EQ(FromPascal(back), "abc");
}

TEST_F(DemoDialog, PopupShowsAnExplicitTextUntilTheUserChooses) {
  Str255 text = {4, '5', ' ', 'm', 'V'};
  toolbox::SetItemText(dialog, Colour, text);
  EXPECT_EQ(ItemText(dialog, Colour), "5 mV");
  // A value set by the program leaves the explicit text in place; a choice made in the menu
  // replaces it, as the script below does with choice 6.
  SetControlValue(toolbox::GetItemControl(dialog, Colour), 2);
  EXPECT_EQ(ItemText(dialog, Colour), "5 mV");
  UseScript("popup 7 6\nclick 1\n");
  EXPECT_EQ(Run(), OK);
  EXPECT_EQ(ItemText(dialog, Colour), "Black");
  EXPECT_EQ(GetControlValue(toolbox::GetItemControl(dialog, Colour)), 6);
  EXPECT_EQ(seen.hits, (std::vector<int16_t>{Colour, OK}));
}

TEST_F(DemoDialog, InactiveHiddenAndDisabledItemsAreNotHit) {
  HiliteControl(toolbox::GetItemControl(dialog, Loud), kControlInactivePart);
  HideDialogItem(dialog, Right);
  EXPECT_FALSE(toolbox::IsItemVisible(dialog, Right));
  // Four tries that must leave no hit: the inactive checkbox 4, the hidden radio button 6, the
  // disabled button 13 and the popup's choice 5. The click on 2 then ends the run.
  UseScript("click 4\nclick 6\nclick 13\npopup 7 5\nclick 2\n");  // choice 5 is disabled
  EXPECT_EQ(Run(), Cancel);
  EXPECT_EQ(seen.hits, (std::vector<int16_t>{Cancel}));
  ShowDialogItem(dialog, Right);
  EXPECT_TRUE(toolbox::IsItemVisible(dialog, Right));
}

TEST_F(DemoDialog, ButtonReleasedOutsideIsNoHit) {
  Rect ok = toolbox::GetItemRect(dialog, OK);
  // The press lands 5 pixels inside the button and the release at 5, 5 in the window, away from
  // it. Item 2 then closes the dialog.
  UseScript("drag " + std::to_string(ok.left + 5) + " " + std::to_string(ok.top + 5) + " 5 5\nclick 2\n");
  EXPECT_EQ(Run(), Cancel);
  EXPECT_EQ(seen.hits, (std::vector<int16_t>{Cancel}));
}

TEST_F(DemoDialog, UpdatesDrawUserItemsThroughTheirProcedures) {
  UseScript("wait 1\n");
  EXPECT_EQ(Run(), Cancel);
  int first = seen.sketchDraws;
  EXPECT_EQ(first, 1);
  // What the procedure drew landed in the window.
  Rect sketch = toolbox::GetItemRect(dialog, Sketch);
  EXPECT_EQ(Pixel(int16_t(sketch.left + 5), sketch.top), 0u);  // its frame
  // Marks just the sketch's rectangle as needing an update, so the second run must call its
  // procedure exactly once more. The first script is used up by then, hence the new one.
  InvalWindowRect(GetDialogWindow(dialog), &sketch);
  UseScript("wait 1\n");
  EXPECT_EQ(Run(), Cancel);
  EXPECT_EQ(seen.sketchDraws, first + 1);
}

TEST_F(DemoDialog, CheckedBoxShowsTheAccent) {
  Rect loud = toolbox::GetItemRect(dialog, Loud);
  DrawDialog(dialog);
  // Samples one pixel in from the left edge at half height, a spot inside the checkbox's square.
  int16_t v = int16_t((loud.top + loud.bottom) / 2), h = int16_t(loud.left + 1);
  uint32_t off = Pixel(h, v);
  // No DrawDialog follows, so the changed pixel shows that setting the value redraws the control
  // at once.
  SetControlValue(toolbox::GetItemControl(dialog, Loud), 1);
  uint32_t on = Pixel(h, v);
  EXPECT_EQ(off, 0x00FFFFFFu);
  // Pixels hold red in bits 16 to 23 and blue in the low byte, so more blue than red means the
  // accent colour.
  EXPECT_GT(on & 0xFF, (on >> 16) & 0xFF);                    // blue
  SetControlValue(toolbox::GetItemControl(dialog, Loud), 5);  // pinned to the maximum 1
  EXPECT_EQ(GetControlValue(toolbox::GetItemControl(dialog, Loud)), 1);
}

TEST_F(DemoDialog, FlashingAButtonTakesTicksAndLeavesItAsItWas) {
  DrawDialog(dialog);
  // This is a copy of the pixels, so the flash cannot change what is compared afterwards.
  std::vector<uint32_t> before = toolbox::GetWindowFramebuffer(GetDialogWindow(dialog))->pixels;
  uint32_t start = TickCount();
  toolbox::FlashDialogButton(dialog, OK);
  EXPECT_GT(TickCount() - start, 3u);
  EXPECT_EQ(toolbox::GetWindowFramebuffer(GetDialogWindow(dialog))->pixels, before);
}

}  // namespace
}  // namespace demo
