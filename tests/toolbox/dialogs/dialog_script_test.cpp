// The demonstration dialog driven by event scripts: typing, clicking, popups,
// the filter seeing every event, and the values and pixels that result.
#include <filesystem>

#include "tests/toolbox/dialogs/demo_dialog.h"
#include "toolbox/clock.h"
#include "toolbox/framebuffer.h"
#include "toolbox/system.h"

namespace demo {
namespace {

// Run feeds the script's events to ModalDialog through RecordingFilter, which records each one
// before passing it to StdFilterProc. The closing Return is what ends the run with OK. A failed
// expectation would end it with Cancel instead, so the result alone already tells the two apart.
TEST_F(DemoDialog, ScriptedSessionEndsWithOK) {
  UseScript(R"(# the first update draws the dialog
wait 2
click 4
expect value 4 1
click 6
expect value 6 1
expect value 5 0
popup 7 3
expect value 7 3
expect text 7 "Blue"
type world
expect text 9 "world"
key backspace
key left shift
type d
expect text 9 "word"
key tab
type π/2
expect text 10 "π/2"
snapshot demo.png
key return
)");
  uint32_t start = TickCount();
  EXPECT_EQ(Run(), OK);
  // The message after << is evaluated only when the check fails, so front() is not called on the
  // empty failure list of a passing script.
  EXPECT_TRUE(script.Passed()) << script.Failures().front();
  EXPECT_GE(TickCount() - start, 2u);
  // Every key went through the filter: 5 + 1 + 1 + 1 + 1 + 3 + return.
  EXPECT_EQ(Count(keyDown), 13);
  EXPECT_GE(Count(nullEvent), 2);
  EXPECT_GE(Count(updateEvt), 1);
  EXPECT_GE(seen.sketchDraws, 1);
  // Each key typed into a field hit that field; Tab moved to the next one.
  EXPECT_EQ(std::count(seen.hits.begin(), seen.hits.end(), int16_t(Name)), 8);
  // Tab counts as a hit on the field it moves to: Tab, π, / and 2 make 4 for Note, while the five
  // letters of world, Backspace, Shift-Left and d make the 8 for Name.
  EXPECT_EQ(std::count(seen.hits.begin(), seen.hits.end(), int16_t(Note)), 4);
  EXPECT_TRUE(std::filesystem::exists(OutputFolder("dialogs") + "/demo.png"));
}

TEST_F(DemoDialog, AFailedCheckStopsTheScriptAndCancels) {
  struct Case {
    const char* line;
    const char* failure;
  } cases[] = {
      {"expect value 4 1", "expected value 1 of item 4, got 0"},
      {"expect text 9 \"bye\"", "expected text \"bye\" of item 9, got \"hello\""},
      {"expect value 77 0", "expected item 77 of an open dialog, got 13 items"},
      {"expect drawn 1 \"Go\"", "expected drawn text \"Go\" of item 1, got \"OK\""},
      {"expect hidden 4", "expected item 4 hidden, got it visible"},
      {"expect enabled 13", "expected item 13 enabled, got it disabled"},
      {"expect selection 9 0 1", "expected selection 0 to 1 of item 9, got 0 to 5"},
      {"expect beeps 1", "expected 1 beeps, got 0"},
      {"expect ended 1", "expected the dialog ended by item 1, got it open"},
      {"popup-at 30 30 1", "expected an open popup menu, got none"},
  };
  for (const Case& c : cases) {
    // Assigned in place, because the global record pointer still points at seen. The dialog itself
    // is shared by all the cases, so their expected values rely on no earlier case having changed
    // it.
    seen = Record{};
    // The line after the failing one is left unrun: Loud stays off.
    UseScript(std::string("wait 1\n") + c.line + "\nclick 4\nclick 1\n");
    // The script's last line clicks OK, so a Cancel here shows that the run was cut short by the
    // failure and did not reach its end.
    EXPECT_EQ(Run(), Cancel) << c.line;
    ASSERT_EQ(script.Failures().size(), 1u) << c.line;
    EXPECT_EQ(script.Failures()[0], std::string("script line 2: ") + c.failure);
    EXPECT_EQ(GetControlValue(toolbox::GetItemControl(dialog, Loud)), 0) << c.line;
  }
}

TEST_F(DemoDialog, AScriptEndingWithTheDialogOpenFailsAndCancels) {
  UseScript("wait 1\n# nothing closes the dialog\nclick 4\n");
  EXPECT_EQ(Run(), Cancel);
  ASSERT_EQ(script.Failures().size(), 1u);
  EXPECT_EQ(script.Failures()[0], "script line 3: script ended with the dialog open");
}

// End expectations are checked when the dialog is disposed of, so each case needs a dialog of its
// own, a fresh session and a Close before its results are read.
TEST_F(DemoDialog, OnlyEndExpectationsMayFollowTheClose) {
  struct Case {
    const char* script;
    const char* failure;  // "" when it passes
  } cases[] = {
      {"click 1\nexpect ended 1\nexpect beeps 0\n", ""},
      {"key escape\nexpect ended 2\n", ""},
      {"click 1\nexpect ended 2\n", "script line 2: expected the dialog ended by item 2, got item 1"},
      {"click 1\nclick 4\nexpect ended 1\n", "script line 2: expected the dialog open, got it closed by item 1"},
  };
  for (const Case& c : cases) {
    // Disposes of the dialog opened by SetUp on the first pass. Later passes find it already null,
    // and Close then does nothing.
    Close();
    dialog = GetNewDialog(DialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    SetPortDialogPort(dialog);
    UseScript(c.script);
    toolbox::StartHeadlessSession(&script);
    Run();
    // Must come before the checks below: until the dialog is closed, the commands after the
    // closing click have not been judged.
    Close();
    if (*c.failure == 0) {
      EXPECT_TRUE(script.Passed()) << c.script << script.Failures().front();
    } else {
      ASSERT_EQ(script.Failures().size(), 1u) << c.script;
      EXPECT_EQ(script.Failures()[0], c.failure);
    }
  }
}

// Run samples Shift just after ModalDialog returns a hit. The click on Loud sees it down, the
// plain click on Left sees it released, and Command on the OK click does not count as Shift.
TEST_F(DemoDialog, AShiftClickHoldsShiftUntilTheNextCommand) {
  UseScript("click 4 shift\nclick 5\nclick 1 cmd\n");
  EXPECT_EQ(Run(), OK);
  EXPECT_EQ(seen.shiftAtHit, (std::vector<bool>{true, false, false}));
}

// RecordingFilter keeps the press to itself and loops while the button is down, idling one tick a
// round so that the script can move the mouse. The z must wait for the release. It then replaces
// the whole of "hello", which is selected when the dialog opens, so the field holds just "z".
TEST_F(DemoDialog, ADragIsTrackedToItsEndBeforeTheNextCommand) {
  seen.press = Record::Press::Track;
  UseScript("drag 260 30 340 70 shift\ntype z\nexpect text 9 \"z\"\nclick 1\n");
  EXPECT_EQ(Run(), OK);
  EXPECT_TRUE(script.Passed()) << script.Failures().front();
  ASSERT_GE(seen.tracked.size(), 3u);
  // The mouse passed between the two ends and reached the second.
  EXPECT_TRUE(std::any_of(seen.tracked.begin(), seen.tracked.end(), [](Point p) { return p.h > 260 && p.h < 340; }));
  EXPECT_EQ(seen.tracked.back().h, 340);
  EXPECT_TRUE(seen.shiftWhileTracking);
  // The filter looked for a waiting key on every round of its loop, so this proves that z was not
  // even queued during the drag.
  EXPECT_FALSE(seen.keyWhileTracking);
}

TEST_F(DemoDialog, AnUpdateDrawsOnlyTheItemsItMeets) {
  // A menu opened over the sketch puts its pixels back; hiding the disabled button
  // makes an update that does not meet the sketch.
  seen.press = Record::Press::Popup;
  seen.hideOnLoud = true;
  // The press at 300 40 lands in the sketch, where the filter opens the menu and item 2 is chosen.
  // The click on Loud then makes Run hide the disabled button, and the wait leaves time for the
  // resulting update before the dialog ends.
  UseScript("wait 1\nsnapshot before.png\npopup-at 300 40 2\nclick 4\nwait 2\nexpect hidden 13\nclick 1\n");
  EXPECT_EQ(Run(), OK);
  EXPECT_TRUE(script.Passed()) << script.Failures().front();
  // PopUpMenuSelect answers with the menu's ID in the high 16 bits and the chosen item in the low
  // 16.
  EXPECT_EQ(seen.popupResult, (ColourMenuID << 16) | 2);
  // The single draw is the one from the first update. A second would mean that closing the menu or
  // hiding the button had redrawn the sketch.
  EXPECT_EQ(seen.sketchDraws, 1);
  toolbox::Framebuffer before;
  ASSERT_TRUE(toolbox::ReadPng(OutputFolder("dialogs") + "/before.png", before));
  Rect sketch = toolbox::GetItemRect(dialog, Sketch);
  for (int16_t v = sketch.top; v < sketch.bottom; ++v)
    for (int16_t h = sketch.left; h < sketch.right; ++h) ASSERT_EQ(Pixel(h, v), before.At(h, v)) << h << "," << v;
}

TEST_F(DemoDialog, ASnapshotBeforeAnyWaitShowsTheDialog) {
  UseScript("snapshot first.png\nclick 2\n");
  EXPECT_EQ(Run(), Cancel);
  toolbox::Framebuffer first;
  ASSERT_TRUE(toolbox::ReadPng(OutputFolder("dialogs") + "/first.png", first));
  Rect ok = toolbox::GetItemRect(dialog, OK);
  // Samples the middle column three rows below the button's top; white there would mean that the
  // snapshot was taken before the first update drew the items.
  EXPECT_NE(first.At((ok.left + ok.right) / 2, ok.top + 3), 0x00FFFFFFu) << "the OK button is drawn";
}

// DrawSketch draws the text in two pieces, "3 " and "ready", which must be joined to match. After
// the click on Loud, Run erases the box and draws "changed", so the old text must be dropped for
// the last expectation to hold.
TEST_F(DemoDialog, DrawnTextsAreCheckedAndForgottenWhenErased) {
  seen.sketchText = "3 ready";
  UseScript("expect drawn 3 \"3 ready\"\nexpect drawn 1 \"OK\"\nclick 4\nexpect drawn 3 \"changed\"\nclick 1\n");
  EXPECT_EQ(Run(), OK);
  EXPECT_TRUE(script.Passed()) << script.Failures().front();
}

// The highlight starts at the current item 1: two Downs take it to 3, Up back to 2, and Return
// chooses 2. Escape in the reopened menu then leaves that 2 in place.
TEST_F(DemoDialog, KeysInAnOpenPopupNeverHang) {
  UseScript(
      "click 7\nkey down x2\nkey up\nkey return\nexpect value 7 2\nclick 7\nkey escape\nexpect value 7 2\nclick 1\n");
  EXPECT_EQ(Run(), OK);
  EXPECT_TRUE(script.Passed()) << script.Failures().front();
}

// The first Backspace removes the selected "hello" and the other four find an empty field. Typing
// "ab" twice and p with Option, then with Option and Shift, gives the six characters expected.
TEST_F(DemoDialog, RepeatsShiftedCommandKeysAndOptionCharacters) {
  UseScript(
      "key backspace x5\ntype \"ab\" x2\nkey p option\nkey p option shift\nexpect text 9 \"ababπ∏\"\n"
      "key ; cmd shift\nkey 2 cmd shift\nclick 1\n");
  EXPECT_EQ(Run(), OK);
  EXPECT_TRUE(script.Passed()) << script.Failures().front();
  // The low byte of a key event's message is its character. Shift must still apply under Command,
  // so ; arrives as a colon and 2 as @.
  std::vector<uint8_t> commandKeys;
  for (const EventRecord& event : seen.filtered)
    if (event.what == keyDown && (event.modifiers & cmdKey) != 0) commandKeys.push_back(uint8_t(event.message));
  EXPECT_EQ(commandKeys, (std::vector<uint8_t>{':', '@'}));
}

// Right collapses the selection to offset 5, so the paste appends and leaves the caret at 10.
// Three Shift-Lefts select 7 to 10, and the cut takes "llo" to the clipboard and leaves the caret
// at 7.
TEST_F(DemoDialog, CutCopyAndPasteUseTheClipboard) {
  SelectDialogItemText(dialog, Name, 0, 5);
  UseScript(
      "key c cmd\nkey right\nkey v cmd\nexpect text 9 \"hellohello\"\nkey left shift x3\nkey x cmd\n"
      "expect text 9 \"hellohe\"\nexpect selection 9 7 7\nclick 1\n");
  EXPECT_EQ(Run(), OK);
  EXPECT_TRUE(script.Passed()) << script.Failures().front();
  EXPECT_EQ(toolbox::ClipboardText(), "llo");
}

TEST_F(DemoDialog, AOneLineFieldScrollsToKeepTheCaretInView) {
  // Down moves the caret to the end of the text, so the 60 letters run past the field's right edge
  // and force it to scroll.
  UseScript("click 9\nkey down\ntype " + std::string(60, 'm') + "\nclick 1\n");
  EXPECT_EQ(Run(), OK);
  Rect name = toolbox::GetItemRect(dialog, Name);
  // The caret is a column of ink the height of a line inside the field.
  bool caretSeen = false;
  for (int16_t h = name.left; h < name.right && !caretSeen; ++h) {
    bool column = true;
    for (int16_t v = name.top; v < name.top + 12; ++v) column &= Pixel(h, v) == 0x001E1E1Eu;
    caretSeen = column;
  }
  EXPECT_TRUE(caretSeen);
}

TEST_F(DemoDialog, ReturnAndEnterAreLeftToTheFilter) {
  // Without the standard filter Return reaches the field, which ignores it; Escape-less
  // filters still end the run through Cancel.
  UseScript("key return\nkey enter\nexpect text 9 \"hello\"\nclick 2\n");
  int16_t hit = 0;
  do {
    hit = 0;
    // Called directly because Run passes RecordingFilter, which hands keys on to StdFilterProc,
    // and that would turn Return into OK.
    ModalDialog(nullptr, &hit);
    seen.hits.push_back(hit);
  } while (hit != Cancel);
  EXPECT_EQ(seen.hits, (std::vector<int16_t>{Cancel}));
  EXPECT_TRUE(script.Passed());
}

TEST_F(DemoDialog, EscapeAndCommandPeriodCancel) {
  // Cancel ends Run's loop but does not dispose of the dialog, so the second script plays in the
  // same dialog.
  for (const char* text : {"key escape\n", "key . cmd\n"}) {
    UseScript(text);
    EXPECT_EQ(Run(), Cancel) << text;
  }
}

// The modal loop takes every event, key-ups and clicks outside the items
// among them, so none of them holds back the Escape that follows.
TEST_F(DemoDialog, EscapeCancelsAfterAnyKeysAndClicks) {
  // A click with one number names an item, and with two a point in the window, so 3 3 is a place
  // outside the items and not item 3.
  UseScript("type ab\nkey left\nkey right shift\nclick 3 3\nclick 3 3 x2\nkey up\ntype c\nkey escape\n");
  EXPECT_EQ(Run(), Cancel);
  EXPECT_TRUE(script.Passed()) << script.Failures().front();
}

TEST_F(DemoDialog, DraggingSelectsAndTypingReplaces) {
  Rect name = toolbox::GetItemRect(dialog, Name);
  std::string drag = "drag " + std::to_string(name.left + 1) + " " + std::to_string(name.top + 5) + " " +
                     std::to_string(name.right - 2) + " " + std::to_string(name.top + 5) + "\n";
  // Clicking Note first takes the focus away from Name, so the drag itself has to activate the
  // field as well as select all of "hello" for J to replace.
  UseScript("click 10\n" + drag + "type J\nexpect text 9 \"J\"\nclick 1\n");
  EXPECT_EQ(Run(), OK);
  EXPECT_TRUE(script.Passed()) << script.Failures().front();
}

TEST_F(DemoDialog, ClickingPlacesTheCaret) {
  Rect name = toolbox::GetItemRect(dialog, Name);
  // A click left of the first character puts the caret before it.
  UseScript("click " + std::to_string(name.left) + " " + std::to_string(name.top + 5) +
            "\ntype >\nexpect text 9 \">hello\"\nkey right\nkey delete\nexpect text 9 \">hllo\"\nclick 1\n");
  EXPECT_EQ(Run(), OK);
  EXPECT_TRUE(script.Passed()) << script.Failures().front();
}

// One character short of the limit, the field takes a, which makes 255, the most a Pascal string's
// length byte can state. It then refuses b and c with a beep for each.
TEST_F(DemoDialog, FieldsHoldAtMost255Characters) {
  Str255 long254;
  long254[0] = 254;
  // The end is exclusive, so this fills bytes 1 to 254 and matches the length in byte 0.
  std::fill(long254 + 1, long254 + 255, 'x');
  toolbox::SetItemText(dialog, Note, long254);
  SelectDialogItemText(dialog, Note, 254, 254);
  // The beep count runs on across tests, so only the difference is compared.
  uint32_t beeps = BeepCount();
  UseScript("type abc\nclick 1\n");
  EXPECT_EQ(Run(), OK);
  std::string text = ItemText(dialog, Note);
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.back(), 'a');
  EXPECT_EQ(BeepCount() - beeps, 2u);
}

// The menu is dismissed once by Escape and once by a click outside it at 1 1. Neither may change
// the value from 1 or be reported as a hit on the popup.
TEST_F(DemoDialog, PopupDismissedKeepsItsValue) {
  UseScript("click 7\nkey escape\nexpect value 7 1\nclick 7\nclick 1 1\nexpect value 7 1\nclick 1\n");
  EXPECT_EQ(Run(), OK);
  EXPECT_TRUE(script.Passed()) << script.Failures().front();
  EXPECT_EQ(std::count(seen.hits.begin(), seen.hits.end(), int16_t(Colour)), 0);
}

TEST_F(DemoDialog, SnapshotWhileAPopupIsOpenShowsTheMenu) {
  UseScript("wait 1\nsnapshot closed.png\nclick 7\nsnapshot popup.png\nkey escape\nsnapshot after.png\nclick 2\n");
  EXPECT_EQ(Run(), Cancel);
  EXPECT_TRUE(script.Passed()) << script.Failures().front();
  toolbox::Framebuffer closed, open, after;
  ASSERT_TRUE(toolbox::ReadPng(OutputFolder("dialogs") + "/closed.png", closed));
  ASSERT_TRUE(toolbox::ReadPng(OutputFolder("dialogs") + "/popup.png", open));
  ASSERT_TRUE(toolbox::ReadPng(OutputFolder("dialogs") + "/after.png", after));
  EXPECT_NE(open.pixels, closed.pixels);
  // The whole window is compared, so closing the menu must put back every pixel it covered.
  EXPECT_EQ(after.pixels, closed.pixels);
}

TEST_F(DemoDialog, PopupClickedOpenThenChosenByPoint) {
  // The menu opens with the current item over the control; item 2 is one item lower.
  Rect colour = toolbox::GetItemRect(dialog, Colour);
  // Adding 19 steps from the current item's row down to item 2, and 9 more lands inside that row
  // rather than on its edge.
  UseScript("click 7\nclick " + std::to_string(colour.left + 30) + " " + std::to_string(colour.top + 19 + 9) +
            "\nexpect value 7 2\nexpect text 7 \"Green\"\nclick 1\n");
  EXPECT_EQ(Run(), OK);
  EXPECT_TRUE(script.Passed()) << script.Failures().front();
}

}  // namespace
}  // namespace demo
