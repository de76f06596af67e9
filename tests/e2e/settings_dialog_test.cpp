// The settings dialog as a person uses it, through Main1 of the built bundle and
// the host stand-in: selector 16 or the settings command opens it, an event
// script plays the person's input headless, and the instance, the stored block
// and the snapshots show what the run did.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "extension/settings/local_data.h"
#include "host/dialog/dialog_host_state.h"
#include "host/drawing/channel_colours.h"
#include "host/settings/settings_host.h"
#include "tests/e2e/settings_probe.h"
#include "tests/support/host_fixture.h"
#include "tests/support/pascal_text.h"
#include "tests/support/roman_text.h"
#include "tests/support/test_paths.h"
#include "toolbox/event_script.h"
#include "toolbox/framebuffer.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"
#include "toolbox/system.h"

namespace {

// Places in dialog 220 (window coordinates), from its item list.
constexpr int ListTop = 30, ListLeft = 10, ListRight = 230, ListBottom = 470;
constexpr int RowHeight16 = (ListBottom - ListTop) / 16;  // 27 with 16 channels
constexpr int PlotTop = 99, PlotLeft = 295, PlotBottom = 339, PlotRight = 745;
const char* const SpanArrow = "738 358";    // the span popup's arrow under the time axis
const char* const GraphButton = "254 332";  // the graph control's menu button
constexpr int ShowSampledItem = 5;          // the graph menu's last item

std::string RowPoint(int n) {
  return std::to_string(ListLeft + 90) + " " + std::to_string(ListTop + (n - 1) * RowHeight16 + RowHeight16 / 2);
}

class SettingsDialogTest : public HostFixture {
 protected:
  void SetUp() override { Start(16); }
  void TearDown() override {
    if (instance != nullptr) host().DisposeInstance(instance);
    instance = nullptr;
    HostFixture::TearDown();
  }

  void Start(int16_t channels) {
    if (instance != nullptr) host().DisposeInstance(instance);
    LoadHost({.channelCount = channels});
    instance = host().CreateInstance();
    ASSERT_NE(instance, nullptr);
    lumet::SettingsHost::Of(host()).AttachInstance(instance);
    host().ClearAlerts();
  }

  // Plays the script into the dialog that selector 16 opens with channel, or
  // the settings command (message 16385) when command is set. The script must
  // pass and run to its end unless expectFailure is set.
  void Run(const std::string& text, int16_t channel = 1, bool command = false, bool expectFailure = false) {
    toolbox::EventScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(text, &error)) << error;
    script.SetSnapshotFolder(SnapshotFolder());
    beepsBefore = BeepCount();
    toolbox::StartHeadlessSession(&script);
    if (!clipboard.empty()) toolbox::SetClipboardText(clipboard);
    if (command) {
      MessageBlock message{};
      message.code = 16385;
      host().DeliverMessage(instance, message);
    } else {
      OpenSettingsBlock block{instance, channel};
      host().Call(16, &block);
    }
    toolbox::EndSession();
    failures = script.Failures();
    if (expectFailure) return;
    EXPECT_TRUE(script.Passed()) << script.Failures().front();
    EXPECT_TRUE(script.Finished());
  }

  std::string SnapshotFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path folder = std::filesystem::path(SnapshotRoot()) / "settings" / test->name();
    std::filesystem::create_directories(folder);
    return folder.string();
  }
  toolbox::Framebuffer Snapshot(const std::string& name) {
    toolbox::Framebuffer frame;
    EXPECT_TRUE(toolbox::ReadPng(SnapshotFolder() + "/" + name, frame)) << name;
    return frame;
  }

  LocalDataType& Data() { return **reinterpret_cast<InstanceHandle>(instance); }
  ChannelSettings& Channel(int n) { return Data().channels[n - 1]; }
  lumet::SettingsHost& keeper() { return lumet::SettingsHost::Of(host()); }

  Handle instance = nullptr;
  uint32_t beepsBefore = 0;
  std::string clipboard;  // the headless session's clipboard, Mac Roman
  std::vector<std::string> failures;
};

uint32_t ChannelPixel(int n) { return toolbox::PixelFromColour(lumet::ChannelColour(int16_t(ChannelColourBase + n))); }

int CountPixels(const toolbox::Framebuffer& frame, int left, int top, int right, int bottom,
                const std::function<bool(uint32_t)>& wanted) {
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) count += wanted(frame.At(x, y));
  return count;
}

bool SameArea(const toolbox::Framebuffer& a, const toolbox::Framebuffer& b, int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

// The curve of channel n in the plot, and the thumbnail in its row of the list.
int PreviewCurvePixels(const toolbox::Framebuffer& frame, int n) {
  return CountPixels(frame, PlotLeft, PlotTop, PlotRight, PlotBottom, [n](uint32_t p) { return p == ChannelPixel(n); });
}
int ThumbnailPixels(const toolbox::Framebuffer& frame, int n) {
  const int top = ListTop + (n - 1) * RowHeight16;
  return CountPixels(frame, ListLeft + 25, top, ListRight, top + RowHeight16,
                     [n](uint32_t p) { return p == ChannelPixel(n); });
}

// "1 2 Off 3 Off ...": the texts the list draws when only the given channels are on.
std::string ListTexts(int count, std::initializer_list<int> on) {
  std::string texts;
  for (int n = 1; n <= count; ++n) {
    texts += (n > 1 ? " " : "") + std::to_string(n);
    if (std::find(on.begin(), on.end(), n) == on.end()) texts += " Off";
  }
  return texts;
}

TEST_F(SettingsDialogTest, OpensWithTheChannelAskedForOrTheOneShownLast) {
  Run("expect value 29 3\nclick 2\n", 3);
  EXPECT_EQ(Data().selectedChannel, 3);
  struct Case {
    int16_t argument;
    int shown;
  } cases[] = {{0, 3}, {-1, 3}, {17, 16}, {300, 16}, {-7, 16}, {1, 1}, {-1, 1}, {16, 16}};
  for (const Case& c : cases) {
    Run("expect value 29 " + std::to_string(c.shown) + "\nclick 2\nexpect ended 2\n", c.argument);
    EXPECT_EQ(Data().selectedChannel, c.shown) << c.argument;
  }
  // The settings command opens with the channel shown last, too.
  Run("expect value 29 16\nclick 2\n", 0, true);
}

TEST_F(SettingsDialogTest, AChannelWhoseFormulaDoesNotCompileIsOffOnOpening) {
  SetText(Channel(2).formula, "t*2");
  Channel(2).enabled = 1;
  SetText(Channel(3).formula, "sin(");
  Channel(3).enabled = 1;  // as no load or message would leave it
  Run("expect value 9 0\nexpect value 8 1\nexpect drawn 3 \"" + ListTexts(16, {1, 2}) + "\"\nclick 2\n", 3);
  EXPECT_EQ(Channel(3).enabled, 0);
  EXPECT_EQ(Channel(2).enabled, 1);
  EXPECT_TRUE(host().Alerts().empty()) << "switched off without a message";
}

TEST_F(SettingsDialogTest, TypingUpdatesTheStatusLineAtOnceAndThePreviewAfterTwoQuietSeconds) {
  Run(R"script(wait 2
snapshot opened.png
key right
type +
expect drawn 12 "a value is missing (empty formula or brackets, or an operator without a value)"
type 0.5
expect drawn 12 "Formula OK"
wait 100
snapshot quiet100.png
wait 30
snapshot quiet130.png
click 2
)script");
  const toolbox::Framebuffer opened = Snapshot("opened.png");
  const toolbox::Framebuffer early = Snapshot("quiet100.png");
  const toolbox::Framebuffer late = Snapshot("quiet130.png");
  EXPECT_TRUE(SameArea(opened, early, PlotLeft, PlotTop, PlotRight, PlotBottom)) << "the preview waits";
  EXPECT_TRUE(SameArea(opened, early, ListLeft, ListTop, ListRight, ListTop + RowHeight16)) << "so does the row";
  EXPECT_FALSE(SameArea(early, late, PlotLeft, PlotTop, PlotRight, PlotBottom)) << "the preview follows";
  EXPECT_FALSE(SameArea(early, late, ListLeft, ListTop, ListRight, ListTop + RowHeight16)) << "the row follows";
  EXPECT_GT(PreviewCurvePixels(late, 1), 50);
  EXPECT_GT(ThumbnailPixels(late, 1), 10);
  EXPECT_EQ(Text(Channel(1).formula), Roman("sin(π*t)")) << "cancelled: the instance keeps its formula";
}

TEST_F(SettingsDialogTest, TypingPastTheLimitLeavesTheLongestFormula) {
  const std::string limit(MaxFormulaLength, '1');
  // Each key that would make the text longer is refused with a beep.
  Run("type \"1\" x" + std::to_string(MaxFormulaLength + 3) + "\nexpect text 11 \"" + limit +
      "\"\nexpect beeps 3\nclick 1\nexpect ended 1\n");
  EXPECT_EQ(Text(Channel(1).formula), limit);
  // A paste of three characters too many is one change: cut once, one beep.
  clipboard = std::string(MaxFormulaLength + 3, '2');
  Run("key v cmd\nexpect text 11 \"" + std::string(MaxFormulaLength, '2') +
      "\"\nexpect beeps 1\nclick 1\nexpect ended 1\n");
  EXPECT_EQ(Text(Channel(1).formula), std::string(MaxFormulaLength, '2'));
}

TEST_F(SettingsDialogTest, CommandKeysChooseChannels) {
  Run(R"(key 1 cmd
expect value 29 1
key up cmd
expect value 29 1
key 5 cmd
expect value 29 5
key ; cmd
expect value 29 11
key ; cmd shift
expect value 29 10
key 2 cmd shift
expect value 29 16
key down cmd
expect value 29 16
key up cmd x3
expect value 29 13
key down cmd
expect value 29 14
key 9 cmd
expect value 29 9
type 3
expect text 11 "3"
click 2
expect ended 2
)");
  EXPECT_EQ(Data().selectedChannel, 9);
}

// A digit above the channels the host offers is taken and does nothing: the
// channel on show stays, and the arrows go on from it.
TEST_F(SettingsDialogTest, CommandDigitsBeyondTheHostsChannelsDoNothing) {
  Start(8);
  Run("key 9 cmd\nexpect value 29 1\nkey down cmd\nexpect value 29 2\nclick 2\n");
  EXPECT_EQ(Data().selectedChannel, 2);
}

TEST_F(SettingsDialogTest, SpanPopupChoiceSameChoiceAndDismissal) {
  const std::string arrow = SpanArrow;
  Run("popup-at " + arrow + " 2\nsnapshot same.png\npopup-at " + arrow + " 0\nsnapshot dismissed.png\npopup-at " +
      arrow + " 1\nsnapshot chosen.png\nclick 1\nexpect ended 1\n");
  // The instance takes the new span when the stored block comes back.
  EXPECT_EQ(Data().previewSpanItem, 1);
  EXPECT_EQ(lumet::CurrentDialogState().popupsClosed, 3);
  const toolbox::Framebuffer same = Snapshot("same.png"), dismissed = Snapshot("dismissed.png");
  const toolbox::Framebuffer chosen = Snapshot("chosen.png");
  // Same choice and dismissal: the preview redrawn as it was, the arrow normal again.
  EXPECT_TRUE(SameArea(same, dismissed, PlotLeft, PlotTop, PlotRight, PlotBottom));
  EXPECT_TRUE(SameArea(same, dismissed, PlotRight - 14, PlotBottom + 1, PlotRight, PlotBottom + 25)) << "the arrow";
  EXPECT_GT(PreviewCurvePixels(same, 1), 50);
  // A new span: a tenth of the period of sin(πt) bends far less over the plot.
  EXPECT_FALSE(SameArea(same, chosen, PlotLeft, PlotTop, PlotRight, PlotBottom));
  EXPECT_GT(PreviewCurvePixels(chosen, 1), 50);
  EXPECT_GT(ThumbnailPixels(chosen, 1), 10);
}

TEST_F(SettingsDialogTest, ShowSampledTogglesInTheBlockOnly) {
  const std::string toggle = std::string("popup-at ") + GraphButton + " " + std::to_string(ShowSampledItem) + "\n";
  const uint8_t initial = Data().showSampled;
  ASSERT_EQ(initial, 1) << "a new instance shows the sampled curve";
  Run("snapshot first.png\n" + toggle + "snapshot second.png\n" + toggle + "snapshot third.png\nclick 1\n");
  EXPECT_EQ(Data().showSampled, initial) << "toggled twice";
  const toolbox::Framebuffer sampled = Snapshot("first.png"), plain = Snapshot("second.png");
  const toolbox::Framebuffer again = Snapshot("third.png");
  // With sampling shown the continuous curve turns black under the sampled one.
  auto black = [](uint32_t p) { return p == 0; };
  EXPECT_GT(CountPixels(sampled, PlotLeft, PlotTop, PlotRight, PlotBottom, black), 20);
  EXPECT_EQ(CountPixels(plain, PlotLeft, PlotTop, PlotRight, PlotBottom, black), 0);
  EXPECT_GT(PreviewCurvePixels(plain, 1), 50);
  EXPECT_TRUE(SameArea(sampled, again, PlotLeft, PlotTop, PlotRight, PlotBottom));

  Run(toggle + "click 2\n");
  EXPECT_EQ(Data().showSampled, initial) << "cancelled";
  Run(toggle + "click 1\n");
  EXPECT_EQ(Data().showSampled, 0) << "stored and read back";
}

TEST_F(SettingsDialogTest, ClicksInTheListChooseRows) {
  const int below = ListTop + 16 * RowHeight16 + 3;  // in the pixels left over below the last row
  Run("click 100 " + std::to_string(below) + "\nexpect value 29 16\nclick 100 " + std::to_string(ListTop) +
      "\nexpect value 29 1\nclick " + RowPoint(7) + "\nexpect value 29 7\nclick 2\n");
}

TEST_F(SettingsDialogTest, OkWithTheShownChannelOffAcceptsAFaultyFormula) {
  // On, the faulty formula keeps the dialog open: the fault flashed with a beep.
  Run("key right\ntype (\nclick 1\nexpect beeps 1\nexpect value 9 1\nclick 8\nclick 1\nexpect ended 1\n");
  EXPECT_EQ(keeper().StoreCount(), 1);
  EXPECT_EQ(Text(Channel(1).formula), Roman("sin(π*t)("));
  EXPECT_EQ(Channel(1).enabled, 0);
}

TEST_F(SettingsDialogTest, CancelAfterManyEditsStoresNothing) {
  SetText(Channel(3).formula, "sin(");
  Channel(3).enabled = 1;
  Channel(5).enabled = 1;
  const LocalDataType before = Data();
  const std::string arrow = SpanArrow;
  Run("key right\ntype *2\npopup 14 3\nclick 15\npopup 5 2\npopup-at " + arrow + " 4\npopup-at " + GraphButton +
      " 5\nclick 25\nkey 2 cmd\nclick 9\nclick 8 shift\nwait 130\nkey 4 cmd\ntype t\nclick 27\nclick 2\nexpect ended "
      "2\n");
  EXPECT_EQ(keeper().StoreCount(), 0);
  EXPECT_EQ(Data().selectedChannel, 4) << "the channel shown last";
  EXPECT_EQ(Data().rateIndex, before.rateIndex);
  EXPECT_EQ(Data().previewSpanItem, before.previewSpanItem);
  EXPECT_EQ(Data().sendFormulas, before.sendFormulas);
  EXPECT_EQ(Data().showSampled, before.showSampled);
  EXPECT_EQ(Data().settingsBlock, nullptr);
  for (int n = 1; n <= 32; ++n) {
    const ChannelSettings& now = Channel(n);
    const ChannelSettings& was = before.channels[n - 1];
    EXPECT_EQ(now.enabled, n == 3 ? 0 : was.enabled) << n;
    EXPECT_EQ(Text(now.formula), Text(was.formula)) << n;
    EXPECT_EQ(now.rangeIndex, was.rangeIndex) << n;
    EXPECT_EQ(now.explicitRange, was.explicitRange) << n;
    EXPECT_EQ(now.top, was.top) << n;
    EXPECT_EQ(now.bottom, was.bottom) << n;
    EXPECT_EQ(Text(now.units), Text(was.units)) << n;
  }
}

TEST_F(SettingsDialogTest, OkFromTheSettingsCommandTellsTheHostTheName) {
  int allowedDuringNotify = -1;
  keeper().SetNotifyCallback([&](const lumet::HostNotification&) {
    allowedDuringNotify = Data().dialogAllowed;
    OpenSettingsExpectingNothing(host(), instance);
  });
  // Every channel switched off in the dialog: the instance's channel 1 was on as it opened.
  Run("click 8 shift\nexpect drawn 3 \"" + ListTexts(16, {}) + "\"\nclick 1\nexpect ended 1\n", 0, true);
  EXPECT_EQ(keeper().StoreCount(), 1);
  ASSERT_EQ(keeper().Notifications().size(), 1u);
  EXPECT_EQ(keeper().Notifications()[0].text, "Wavelore");
  EXPECT_EQ(allowedDuringNotify, 0);
  EXPECT_EQ(Data().dialogAllowed, 1);
  EXPECT_TRUE(host().Alerts().empty()) << "the selector 16 during the notification opened nothing";
  EXPECT_EQ(Channel(1).enabled, 0) << "the stored block came back";

  // Now no channel is on as the dialog opens: only the block is stored.
  Run("click 9\nclick 1\n", 0, true);
  EXPECT_EQ(keeper().StoreCount(), 2);
  EXPECT_EQ(keeper().Notifications().size(), 1u);
  // Opened through selector 16, never.
  Run("click 1\n", 1);
  EXPECT_EQ(keeper().Notifications().size(), 1u);
}

// After a choice in any of the popups, whatever comes next draws the list and
// the preview of the channel on show.
TEST_F(SettingsDialogTest, PopupChoicesThenActionsLeaveNeitherListNorPreviewBlank) {
  struct Case {
    const char* name;
    const char* popup;
  } popups[] = {{"rate-same", "popup 5 5"},        {"rate", "popup 5 2"},
                {"range-same", "popup 14 4"},      {"range", "popup 14 6"},
                {"units", "click 15\npopup 16 4"}, {"units-none", "click 15\npopup 16 2"},
                {"span", "popup-at 738 358 3"}};
  const char* actions[] = {"click 15", "click 9", "click 15\nclick 15"};
  int index = 0;
  for (const Case& popup : popups) {
    for (const char* action : actions) {
      const std::string name = std::string(popup.name) + "-" + std::to_string(index++ % 3) + ".png";
      Run("key 2 cmd\ntype t*t\nclick 9\nwait 130\n" + std::string(popup.popup) + "\n" + action + "\nsnapshot " + name +
              "\nclick 2\n",
          1);
      const toolbox::Framebuffer frame = Snapshot(name);
      EXPECT_GT(PreviewCurvePixels(frame, 2), 40) << name;
      EXPECT_GT(ThumbnailPixels(frame, 2), 5) << name;
      EXPECT_GT(ThumbnailPixels(frame, 1), 5) << name;
    }
  }
}

}  // namespace
