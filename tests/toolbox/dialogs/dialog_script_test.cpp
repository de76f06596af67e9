// The demonstration dialog driven by event scripts: typing, clicking, popups,
// the filter seeing every event, and the values and pixels that result.
#include <filesystem>

#include "tests/toolbox/dialogs/demo_dialog.h"
#include "toolbox/clock.h"
#include "toolbox/framebuffer.h"
#include "toolbox/system.h"

namespace demo {
namespace {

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
  EXPECT_TRUE(script.Passed()) << script.Failures().front();
  EXPECT_GE(TickCount() - start, 2u);
  // Every key went through the filter: 5 + 1 + 1 + 1 + 1 + 3 + return.
  EXPECT_EQ(Count(keyDown), 13);
  EXPECT_GE(Count(nullEvent), 2);
  EXPECT_GE(Count(updateEvt), 1);
  EXPECT_GE(seen.sketchDraws, 1);
  // Each key typed into a field hit that field; Tab moved to the next one.
  EXPECT_EQ(std::count(seen.hits.begin(), seen.hits.end(), int16_t(Name)), 8);
  EXPECT_EQ(std::count(seen.hits.begin(), seen.hits.end(), int16_t(Note)), 4);
  EXPECT_TRUE(std::filesystem::exists(OutputFolder("dialogs") + "/demo.png"));
}

TEST_F(DemoDialog, FailedExpectationsNameTheLine) {
  UseScript("expect value 4 1\nexpect text 9 \"bye\"\nexpect value 77 0\nclick 2\n");
  EXPECT_EQ(Run(), Cancel);
  ASSERT_EQ(script.Failures().size(), 3u);
  EXPECT_EQ(script.Failures()[0], "script line 1: expected value 1 of item 4, got 0");
  EXPECT_EQ(script.Failures()[1], "script line 2: expected text \"bye\" of item 9, got \"hello\"");
  EXPECT_EQ(script.Failures()[2], "script line 3: expected item 77 of an open dialog, got 13 items");
}

TEST_F(DemoDialog, EndOfScriptCancels) {
  UseScript("wait 1\n");
  EXPECT_EQ(Run(), Cancel);
}

TEST_F(DemoDialog, ReturnAndEnterAreLeftToTheFilter) {
  // Without the standard filter Return reaches the field, which ignores it; Escape-less
  // filters still end the run through Cancel.
  UseScript("key return\nkey enter\nexpect text 9 \"hello\"\nclick 2\n");
  int16_t hit = 0;
  do {
    hit = 0;
    ModalDialog(nullptr, &hit);
    seen.hits.push_back(hit);
  } while (hit != Cancel);
  EXPECT_EQ(seen.hits, (std::vector<int16_t>{Cancel}));
  EXPECT_TRUE(script.Passed());
}

TEST_F(DemoDialog, EscapeAndCommandPeriodCancel) {
  for (const char* text : {"key escape\n", "key . cmd\n"}) {
    UseScript(text);
    EXPECT_EQ(Run(), Cancel) << text;
  }
}

TEST_F(DemoDialog, DraggingSelectsAndTypingReplaces) {
  Rect name = toolbox::GetItemRect(dialog, Name);
  std::string drag = "drag " + std::to_string(name.left + 1) + " " + std::to_string(name.top + 5) + " " +
                     std::to_string(name.right - 2) + " " + std::to_string(name.top + 5) + "\n";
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

TEST_F(DemoDialog, FieldsHoldAtMost255Characters) {
  Str255 long254;
  long254[0] = 254;
  std::fill(long254 + 1, long254 + 255, 'x');
  toolbox::SetItemText(dialog, Note, long254);
  SelectDialogItemText(dialog, Note, 254, 254);
  uint32_t beeps = BeepCount();
  UseScript("type abc\nclick 1\n");
  EXPECT_EQ(Run(), OK);
  std::string text = ItemText(dialog, Note);
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.back(), 'a');
  EXPECT_EQ(BeepCount() - beeps, 2u);
}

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
  EXPECT_EQ(after.pixels, closed.pixels);
}

TEST_F(DemoDialog, PopupClickedOpenThenChosenByPoint) {
  // The menu opens with the current item over the control; item 2 is one item lower.
  Rect colour = toolbox::GetItemRect(dialog, Colour);
  UseScript("click 7\nclick " + std::to_string(colour.left + 30) + " " + std::to_string(colour.top + 19 + 9) +
            "\nexpect value 7 2\nexpect text 7 \"Green\"\nclick 1\n");
  EXPECT_EQ(Run(), OK);
  EXPECT_TRUE(script.Passed()) << script.Failures().front();
}

}  // namespace
}  // namespace demo
