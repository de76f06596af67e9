// The dialog fixture.
#include "tests/extension/dialog/dialog_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "extension/dialog/channel_editing.h"
#include "extension/dialog/channel_list.h"
#include "extension/dialog/dialog_block.h"
#include "extension/dialog/dialog_items.h"
#include "extension/dialog/preview_graph.h"
#include "extension/entry/extension_classes.h"
#include "extension/settings/instance.h"
#include "extension/settings/settings_block.h"
#include "extension/support/resources.h"
#include "host/drawing/channel_colours.h"
#include "tests/support/pascal_text.h"
#include "tests/support/test_paths.h"
#include "toolbox/clock.h"
#include "toolbox/dialogs.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

namespace fs = std::filesystem;

// The test clock's reading when a dialog opens.
constexpr uint64_t OpeningMicroseconds = 1000000000ull;

fs::path SnapshotFolder() { return fs::path(SnapshotRoot()) / "dialog"; }

fs::path GoldenFolder() { return fs::path(TestSourceDir()) / "extension" / "dialog" / "golden"; }

uint32_t RgbAt(const toolbox::Framebuffer& frame, int x, int y) { return frame.At(x, y) & 0xFFFFFF; }

// Compared over the larger of the two sizes: a pixel only one image has differs.
struct Difference {
  // Stays 0 when the two images agree in size and in each pixel.
  int count = 0;
  // Both stay -1 until a pixel differs.
  int firstX = -1, firstY = -1;
  toolbox::Framebuffer image;
};

// Rows or columns that only one image has count in full: 600x400 against 600x410 gives at least 10
// x 600 = 6000 differences.
Difference Compare(const toolbox::Framebuffer& snapshot, const toolbox::Framebuffer& golden) {
  constexpr uint32_t Marked = 0xFF0000;
  Difference difference;
  const int width = std::max(snapshot.width, golden.width), height = std::max(snapshot.height, golden.height);
  // The image starts all red, so only matching pixels have to be written and the differing ones
  // are simply left.
  difference.image = toolbox::Framebuffer(width, height, Marked);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Contains is asked first because the larger size can reach past the edge of either image.
      const bool both = snapshot.Contains(x, y) && golden.Contains(x, y);
      if (both && RgbAt(snapshot, x, y) == RgbAt(golden, x, y)) {
        // A quarter of the reference's colour over light grey: never pure red.
        const uint32_t pixel = RgbAt(golden, x, y);
        // The mask drops the bits that the shift carries from one colour byte into the next. Each
        // byte then adds at most 0x3F to 0xC0, so no sum overflows: black becomes C0C0C0 and white
        // stays FFFFFF.
        difference.image.At(x, y) = 0xC0C0C0 + ((pixel >> 2) & 0x3F3F3F);
        continue;
      }
      // The scan goes row by row, so the first difference is the leftmost one in the topmost
      // differing row.
      if (difference.count++ == 0) {
        difference.firstX = x;
        difference.firstY = y;
      }
    }
  }
  return difference;
}

std::string Hex(uint32_t pixel) {
  char text[16];
  std::snprintf(text, sizeof text, "#%06X", unsigned(pixel & 0xFFFFFF));
  return text;
}

}  // namespace

void DialogFixture::OpenDialog(int16_t channelCount, int16_t previewWidth) {
  // Without this, opening a second dialog would overwrite h and lose the first instance.
  CloseDialog();
  // The test clock stands still, so every formula compiled from here on gets
  // the same noise seed and a snapshot is the same on every run.
  SetTestClock(OpeningMicroseconds);
  lumet::HostSettings settings;
  settings.channelCount = channelCount;
  LoadHost(settings);
  h = reinterpret_cast<InstanceHandle>(host().CreateInstance());
  ASSERT_NE(h, nullptr);
  PrepareAllChannels(true, false, h);
  ASSERT_TRUE(BuildFixedBlock(h));

  // The extension's resources are current only while the dialog is made. They are restored before
  // the assertion, so a failed opening doesn't leave them current.
  TheExtension().UseExtensionResources();
  dialog = host::NewExtensionDialog(SettingsDialogId);
  TheExtension().RestoreHostResources();
  ASSERT_NE(dialog, nullptr);
  WindowRef window = GetDialogWindow(dialog);
  // The window carries the instance handle for code that is handed only the dialog, as the draw
  // procedures and the event filter are.
  SetWRefCon(window, SRefCon(reinterpret_cast<intptr_t>(h)));
  ShowWindow(window);
  HiliteWindow(window, true);
  SetPortDialogPort(dialog);
  // This has to come before SetUpPreview, which places the plot from the item's box: a width of
  // 455 gives a plot of 400. Kind and handle are read first so that they go back unchanged.
  if (previewWidth > 0) {
    DialogItemType kind;
    Handle item;
    Rect box;
    GetDialogItem(dialog, dialog_items::Preview, &kind, &item, &box);
    box.right = int16_t(box.left + previewWidth);
    SetDialogItem(dialog, dialog_items::Preview, kind, item, &box);
  }
  SetUpPreview(dialog, h);
  host::SetUserItemProc(dialog, dialog_items::ChannelList, DrawChannelList);
  host::SetUserItemProc(dialog, dialog_items::Preview, DrawPreview);
  host::SetUserItemProc(dialog, dialog_items::RangePanel, DrawRangePanel);
  // Skips left over from opening would swallow the test's first draws.
  Data().redrawSkips = 0;
}

void DialogFixture::OpenAndSelect(int16_t channelCount, int16_t n) {
  OpenDialog(channelCount);
  host::SetupDialogItem(dialog, dialog_items::ChannelPopup, 1, 0, 0);
  host::ShowDialogItem(dialog, dialog_items::SpareRateText, 0);
  host::ShowDialogItem(dialog, dialog_items::SpareChannelText, 0);
  host::SetUserItemProc(dialog, dialog_items::FormulaStatus, DrawFormulaStatus);
  Data().selectedChannel = -1;
  SelectChannel(dialog, n, 0, h);
}

// The text is read back from the item and compared with the last text handled, so setting the same
// text again neither switches the channel on nor redraws the status line.
void DialogFixture::TypeFormula(const std::string& text) {
  SetItemText(dialog_items::Formula, text);
  Str255 typed;
  host::GetDialogItemText(dialog, dialog_items::Formula, typed);
  if (CompareStrings(typed, Data().lastFormulaText) == 0) return;
  CopyString(Data().lastFormulaText, typed);
  AutoEnableChannel(dialog, h);
  DrawFormulaStatus(dialog, dialog_items::FormulaStatus);
}

ChannelSettings DialogFixture::Record(int n) {
  ChannelSettings ch{};
  RecordToChannel(DialogChannelRecord(h, n), &ch);
  return ch;
}

std::string DialogFixture::ItemText(int16_t item) {
  Str255 text;
  host::GetDialogItemText(dialog, item, text);
  return Text(text);
}

void DialogFixture::SetItemText(int16_t item, const std::string& text) {
  Str255 pascal;
  SetText(pascal, text);
  host::SetDialogItemText(dialog, item, pascal);
}

int16_t DialogFixture::ItemValue(int16_t item) { return host::GetDialogItemValue(dialog, item); }

// The dialog goes first, since closing it disposes of the instance through the host.
void DialogFixture::TearDown() {
  CloseDialog();
  UseRealClock();
  HostFixture::TearDown();
}

// The null handle makes a second call harmless, as when a test closes the dialog before TearDown.
// Data() reads through h, so all that the instance's data refers to must be released before
// DisposeInstance.
void DialogFixture::CloseDialog() {
  if (h != nullptr) {
    ReleaseGraph(Data().graph);
    ReleaseMenu(Data().graphMenu);
    ReleaseMenu(Data().spanMenu);
    ReleaseDialog(dialog);
    if (Data().settingsBlock != nullptr) host::UnlockHandle(Data().settingsBlock);
    ReleaseHandle(Data().settingsBlock);
    host().DisposeInstance(reinterpret_cast<Handle>(h));
    h = nullptr;
  }
}

// Changes the stored record only. The working channel and the items keep their old contents until
// ShowChannel(n) loads the record.
void DialogFixture::SetRecord(int n, const StoredChannel& stored) {
  ChannelSettings ch{};
  ch.channelNumber = int16_t(n);
  ch.enabled = stored.enabled;
  ch.explicitRange = stored.explicitRange;
  ch.rangeIndex = stored.rangeIndex;
  ch.decimals = 4;
  SetText(ch.formula, stored.formula);
  SetText(ch.units, "V");
  ch.top = stored.top;
  ch.bottom = stored.bottom;
  ChannelToRecord(&ch, DialogChannelRecord(h, n));
}

void DialogFixture::ShowChannel(int n) {
  // With -1 no channel counts as on show, even when n already is; tests rewrite channel 1's record
  // and show it again.
  Data().selectedChannel = -1;
  SelectChannel(dialog, int16_t(n), 0, h);
}

// The header is a local copy, so the change counts only once it is written back, with the other
// fields as they were.
void DialogFixture::SetShowSampled(bool on) {
  SettingsHeader header = DialogBlockHeader(h);
  header.showSampled = on;
  SetDialogBlockHeader(h, header);
}

// The item is stored unchecked; a test stores 99 to get the one-second fallback.
void DialogFixture::SetSpanItem(int16_t item) {
  SettingsHeader header = DialogBlockHeader(h);
  header.previewSpanItem = item;
  SetDialogBlockHeader(h, header);
}

void DialogFixture::SetRateIndex(int16_t rateIndex) {
  SettingsHeader header = DialogBlockHeader(h);
  header.rateIndex = rateIndex;
  SetDialogBlockHeader(h, header);
  // The popup's value is the rate index less a fixed offset, so block and popup must be set
  // together to agree.
  host::SetDialogItemValue(dialog, dialog_items::RatePopup, int16_t(rateIndex - dialog_items::RatePopupOffset));
}

// This is the window's live buffer: copy its pixels to compare before and after a draw.
toolbox::Framebuffer& DialogFixture::Frame() { return *toolbox::GetWindowFramebuffer(GetDialogWindow(dialog)); }

uint32_t DialogFixture::Pixel(int x, int y) { return Frame().At(x, y); }

uint32_t DialogFixture::ColourPixel(int16_t index) { return toolbox::PixelFromColour(lumet::ChannelColour(index)); }

void DialogFixture::Snapshot(const std::string& name) {
  // With a skip pending, DrawPreview would use it up instead of drawing, and the picture would
  // show the old plot.
  Data().redrawSkips = 0;
  DrawDialog(dialog);
  fs::create_directories(SnapshotFolder());
  EXPECT_TRUE(toolbox::WritePng(Frame(), (SnapshotFolder() / (name + ".png")).string()));
}

void DialogFixture::CompareWithGolden(const std::string& name) {
  Snapshot(name);
  const fs::path snapshot = SnapshotFolder() / (name + ".png");
  const fs::path golden = GoldenFolder() / (name + ".png");
  const fs::path diff = SnapshotFolder() / (name + ".diff.png");
  // A difference image from an earlier run would otherwise remain beside a snapshot that now
  // matches.
  fs::remove(diff);
  toolbox::Framebuffer reference;
  const bool found = toolbox::ReadPng(golden.string(), reference);
  const Difference difference = Compare(Frame(), reference);
  // The variable only has to be set; its value is not read.
  if (std::getenv("WAVELORE_REGENERATE_GOLDENS") != nullptr) {
    if (found && difference.count == 0) return;  // the file stays byte for byte
    ASSERT_TRUE(toolbox::WritePng(Frame(), golden.string())) << "cannot write " << golden;
    std::printf("regenerated %s\n", golden.c_str());
    return;
  }
  ASSERT_TRUE(found) << "no reference image " << golden << " for the snapshot " << snapshot
                     << "; scripts/regenerate-goldens makes the snapshots the reference images";
  if (difference.count == 0) return;
  // Written before the failure is reported, because the message points to it.
  ASSERT_TRUE(toolbox::WritePng(difference.image, diff.string())) << "cannot write " << diff;
  const int x = difference.firstX, y = difference.firstY;
  ADD_FAILURE() << "the snapshot " << snapshot << " (" << Frame().width << "x" << Frame().height
                << ") differs from its reference image " << golden << " (" << reference.width << "x" << reference.height
                << ") in " << difference.count << " pixels, the first at (" << x << ", " << y
                << "): " << (Frame().Contains(x, y) ? Hex(Frame().At(x, y)) : "none") << " where the reference has "
                << (reference.Contains(x, y) ? Hex(reference.At(x, y)) : "none") << "; they differ where " << diff
                << " is red. If the change is meant, scripts/regenerate-goldens makes it the reference.";
}

// Compares all 32 bits of the pixel. An area of 10 rows by 20 columns filled with the colour gives
// 200, and an empty one gives 0.
int DialogFixture::CountPixels(const Rect& area, uint32_t pixel) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) count += Frame().At(x, y) == pixel;
  }
  return count;
}
