// The event queue: order and masks, null and update events, the mouse and key
// state that tracking reads, and the test clock moving with idle time.
#include "toolbox/events.h"

#include <gtest/gtest.h>

#include "toolbox/clock.h"
#include "toolbox/event_script.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

// Posts input, or lets an event script supply it, then takes events through the queue calls and
// checks what comes out and what the mouse, keys and tick count say afterwards. The fixture gives
// the queue tests a headless session with one hidden window; the script tests start their own
// session with the script attached. Event state is shared by the whole program, so each session
// begins and ends with a reset.
class Events : public ::testing::Test {
 protected:
  void SetUp() override {
    toolbox::StartHeadlessSession();
    toolbox::ResetEventState();
    Rect bounds{40, 30, 140, 230};
    // The window starts hidden, so no update event mixes with the posted input until a test calls
    // ShowWindow.
    window = NewCWindow(nullptr, &bounds, nullptr, false, 0, reinterpret_cast<WindowRef>(-1), false, 0);
    // GetMouse and InvalRect work on the current port, so the window has to be made current here.
    SetPortWindowPort(window);
  }
  void TearDown() override {
    DisposeWindow(window);
    toolbox::ResetEventState();
    toolbox::EndSession();
  }
  WindowRef window = nullptr;
};

TEST_F(Events, QueueKeepsOrderAndHonoursMasks) {
  toolbox::PostKeyDown('a', 0, 0);
  toolbox::PostMouseDown(Point{50, 60}, 0);
  toolbox::PostKeyDown('b', 11, shiftKey);
  EventRecord event;
  // EventAvail only looks: the mouse press stays queued behind 'a' and is taken by the last
  // successful call below.
  ASSERT_TRUE(EventAvail(mDownMask, &event));
  EXPECT_EQ(event.what, mouseDown);
  ASSERT_TRUE(GetNextEvent(keyDownMask, &event));
  EXPECT_EQ(event.message & charCodeMask, uint32_t('a'));
  ASSERT_TRUE(GetNextEvent(keyDownMask, &event));
  EXPECT_EQ(event.message & charCodeMask, uint32_t('b'));
  EXPECT_EQ((event.message & keyCodeMask) >> 8, 11u);
  // Shift counts as held because the key-down that carried shiftKey has now been taken.
  EXPECT_TRUE(toolbox::IsKeyDown(kVirtualShiftKey));
  ASSERT_TRUE(GetNextEvent(everyEvent, &event));
  EXPECT_EQ(event.what, mouseDown);
  EXPECT_EQ(event.where.v, 50);
  // An empty queue answers false but still fills in the record, as a null event.
  EXPECT_FALSE(GetNextEvent(everyEvent, &event));
  EXPECT_EQ(event.what, nullEvent);
}

TEST_F(Events, FlushEventsDropsOnlyTheMask) {
  toolbox::PostKeyDown('a', 0, 0);
  toolbox::PostMouseDown(Point{50, 60}, 0);
  FlushEvents(keyDownMask, 0);
  EventRecord event;
  ASSERT_TRUE(GetNextEvent(everyEvent, &event));
  EXPECT_EQ(event.what, mouseDown);
}

TEST_F(Events, ButtonIsUpOnceTheReleaseIsQueued) {
  toolbox::PostMouseDown(Point{50, 60}, 0);
  EventRecord event;
  ASSERT_TRUE(GetNextEvent(mDownMask, &event));
  EXPECT_TRUE(Button());
  EXPECT_TRUE(StillDown());
  toolbox::PostMouseUp(Point{70, 90}, 0);
  // The queued release is enough to end StillDown, which leaves it in place for WaitMouseUp to
  // remove.
  EXPECT_FALSE(StillDown());
  Point mouse;
  GetMouse(&mouse);  // local to the window at (40, 30)
  // The release at global (70, 90) less the window's top 40 and left 30 gives (30, 60), although
  // nobody has taken that event yet.
  EXPECT_EQ(mouse.v, 30);
  EXPECT_EQ(mouse.h, 60);
  EXPECT_FALSE(WaitMouseUp());
  EXPECT_FALSE(EventAvail(mUpMask, &event));  // WaitMouseUp took the release
}

TEST_F(Events, KeysFollowTheEventsTaken) {
  toolbox::PostKeyDown('x', 7, cmdKey);
  toolbox::PostKeyUp('x', 7, 0);
  EventRecord event;
  ASSERT_TRUE(GetNextEvent(keyDownMask, &event));
  KeyMap keys;
  GetKeys(keys);
  // The key map has one bit per key code, eight to a byte: code 7 is byte 0, bit 7. The key still
  // reads as down although its release is already queued, since the map follows events taken, not
  // posted.
  EXPECT_TRUE((keys[7 >> 3] >> (7 & 7)) & 1);
  EXPECT_TRUE(toolbox::IsKeyDown(kVirtualCommandKey));
  ASSERT_TRUE(GetNextEvent(keyUpMask, &event));
  GetKeys(keys);
  EXPECT_FALSE((keys[0] >> 7) & 1);
  // The release was posted with no modifiers, so taking it lets go of command as well.
  EXPECT_FALSE(toolbox::IsKeyDown(kVirtualCommandKey));
}

TEST_F(Events, IdleWaitsAdvanceTheTestClockOneTickEach) {
  uint32_t start = TickCount();
  EventRecord event;
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(WaitNextEvent(everyEvent, &event, 1, nullptr));
    EXPECT_EQ(event.what, nullEvent);
  }
  // Unsigned subtraction gives the right difference even if the 32-bit tick count wraps.
  EXPECT_EQ(TickCount() - start, 5u);
}

TEST_F(Events, UpdatesArePendingUntilBeginUpdate) {
  ShowWindow(window);
  EventRecord event;
  ASSERT_TRUE(GetNextEvent(everyEvent, &event));
  EXPECT_EQ(event.what, updateEvt);
  // Both sides are cut to 32 bits, so on a 64-bit platform only the low half of the window pointer
  // is compared.
  EXPECT_EQ(uint32_t(event.message), uint32_t(reinterpret_cast<uintptr_t>(window)));
  ASSERT_TRUE(GetNextEvent(everyEvent, &event));  // still due: nobody drew
  // BeginUpdate is what clears the pending area; no drawing is needed between the two calls.
  BeginUpdate(window);
  EndUpdate(window);
  EXPECT_FALSE(GetNextEvent(everyEvent, &event));
  Rect part{0, 0, 10, 10};
  InvalRect(&part);
  ASSERT_TRUE(GetNextEvent(updateMask, &event));
  EXPECT_EQ(event.what, updateEvt);
}

TEST_F(Events, InputWaitsBeforeUpdates) {
  ShowWindow(window);
  toolbox::PostKeyDown('q', 12, 0);
  EventRecord event;
  // The update was due before the key was posted, yet the key comes first: input outranks updates
  // whatever the order of arrival.
  ASSERT_TRUE(GetNextEvent(everyEvent, &event));
  EXPECT_EQ(event.what, keyDown);
}

TEST(EventScripts, MalformedLinesAreNamed) {
  toolbox::EventScript script;
  std::string error;
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"wait 3\nfrobnicate 2\n", "script line 2: unknown command \"frobnicate\""},
      {"# fine\n\nclick 1 2 3\n", "script line 3: click takes an item number or a point H V, modifiers and a count xN"},
      {"key nosuchkey\n", "script line 1: key takes a key name, modifiers and a repeat count xN"},
      {"wait 2 shift\n", "script line 1: wait takes no modifiers"},
      {"drag 1 2 3 4 x2\n", "script line 1: drag takes no repeat count"},
      {"popup-at 10 10\n", "script line 1: popup-at takes a point H V and the number of the choice (0 to dismiss)"},
      {"click 1\nexpect text 9 \"abc\n", "script line 2: the quoted text has no closing \""},
      {"type \"abc\n", "script line 1: the quoted text has no closing \""},
      {"expect drawn 12 \"\n", "script line 1: the quoted text has no closing \""},
      {"frob\x1b]0;pwned\x07\n", "script line 1: unknown command \"frob\\x1b]0;pwned\\x07\""},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(script.Parse(c.script, &error)) << c.script;
    EXPECT_EQ(error, c.error);
  }
  // Here a quote inside an unquoted text is accepted: type say "hi does not begin with a quote, so
  // it runs to the line's end. An empty quoted text is valid too.
  EXPECT_TRUE(script.Parse(
      "key down cmd x3\nkey a cmd shift\ntype π/2\ntype \"ab\" x2\nexpect text 9 \"a b\"\nexpect drawn 12 \"x\"\n"
      "drag 1 2 3 4 option control\npopup-at 5 6 0\nexpect selection 11 0 4\nexpect beeps 0\nexpect ended 1\n"
      "expect visible 1\nexpect hidden 2\nexpect enabled 3\nexpect disabled 4\nclick 11 x3 shift\nclick 10 20 x2\n"
      "key home shift\nkey end cmd\ntype say \"hi\nexpect text 9 \"\"\n",
      &error))
      << error;
}

TEST(EventScripts, WaitsDeliverNullEventsOnTheTestClock) {
  toolbox::EventScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("wait 3\ntype ok\n", &error));
  toolbox::StartHeadlessSession(&script);
  toolbox::ResetEventState();
  uint32_t start = TickCount();
  EventRecord event;
  int nulls = 0;
  while (!WaitNextEvent(everyEvent, &event, 1, nullptr)) ++nulls;
  // The wait of 3 yields three null events, one tick each; the fourth call returns the 'o' without
  // adding a tick.
  EXPECT_EQ(nulls, 3);
  EXPECT_EQ(TickCount() - start, 3u);
  EXPECT_EQ(event.what, keyDown);
  EXPECT_EQ(event.message & charCodeMask, uint32_t('o'));
  toolbox::EndSession();
  toolbox::ResetEventState();
}

// A key-up left in the queue by a caller that takes key-downs only does not
// shut out the input that follows it.
TEST(EventScripts, InputGoesOnArrivingPastAnEventNobodyTakes) {
  toolbox::EventScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("type a\nwait 2\ntype b\n", &error)) << error;
  toolbox::StartHeadlessSession(&script);
  toolbox::ResetEventState();
  EventRecord event;
  std::string typed;
  // The limit of 20 rounds makes a key that never arrives fail the comparison below instead of
  // looping forever.
  for (int i = 0; i < 20 && typed.size() < 2; ++i) {
    if (GetNextEvent(keyDownMask | updateMask, &event)) typed += char(event.message & charCodeMask);
    // GetNextEvent is given no sleep time, so the loop idles one tick per round itself to let the
    // script's wait 2 run out.
    toolbox::CurrentPresenter().Idle(1);
  }
  EXPECT_EQ(typed, "ab");
  toolbox::EndSession();
  toolbox::ResetEventState();
}

// xN presses at one point in the same tick, so the dialog counts them as one multiple click.
TEST(EventScripts, AClickCountGivesThatManyPressesAtOnce) {
  toolbox::EventScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("click 30 40 x3\n", &error)) << error;
  toolbox::StartHeadlessSession(&script);
  toolbox::ResetEventState();
  EventRecord event;
  std::vector<EventRecord> presses;
  for (int i = 0; i < 20 && presses.size() < 6; ++i)
    if (WaitNextEvent(everyEvent, &event, 1, nullptr) && (event.what == mouseDown || event.what == mouseUp))
      presses.push_back(event);
  // Three clicks make six events, a press and a release each, so even indexes are presses and odd
  // ones releases.
  ASSERT_EQ(presses.size(), 6u);
  for (size_t i = 0; i < presses.size(); ++i) {
    EXPECT_EQ(presses[i].what, i % 2 == 0 ? mouseDown : mouseUp) << i;
    EXPECT_EQ(uint32_t(presses[i].when), uint32_t(presses[0].when)) << i;  // copies: the record is packed
    // The script gives H before V while Point holds v first. No window is open here, so the point
    // arrives unshifted.
    EXPECT_EQ(presses[i].where.h, 30) << i;
    EXPECT_EQ(presses[i].where.v, 40) << i;
  }
  toolbox::EndSession();
  toolbox::ResetEventState();
}

TEST(EventScripts, NamedKeysAndTheirCodes) {
  struct Case {
    const char* name;
    // Key code 0 is a real key, the letter a, so zero cannot stand for no key.
    uint8_t character, keyCode;
  } cases[] = {{"return", 13, 36},   {"enter", 3, 76},  {"escape", 27, 53}, {"tab", 9, 48},  {"backspace", 8, 51},
               {"delete", 127, 117}, {"left", 28, 123}, {"right", 29, 124}, {"up", 30, 126}, {"down", 31, 125},
               {"home", 1, 115},     {"end", 4, 119},   {"a", 'a', 0},      {"1", '1', 18}};
  for (const Case& c : cases) {
    uint8_t character = 0, keyCode = 0;
    ASSERT_TRUE(toolbox::KeyForName(c.name, &character, &keyCode)) << c.name;
    EXPECT_EQ(character, c.character) << c.name;
    EXPECT_EQ(keyCode, c.keyCode) << c.name;
  }
}

}  // namespace
