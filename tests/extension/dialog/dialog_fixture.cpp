// The dialog fixture.
#include "tests/extension/dialog/dialog_fixture.h"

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
#include "toolbox/clock.h"
#include "toolbox/dialogs.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

void DialogFixture::OpenDialog(int16_t channelCount, int16_t previewWidth) {
  CloseDialog();
  lumet::HostSettings settings;
  settings.channelCount = channelCount;
  LoadHost(settings);
  h = reinterpret_cast<InstanceHandle>(host().CreateInstance());
  ASSERT_NE(h, nullptr);
  PrepareAllChannels(true, false, h);
  ASSERT_TRUE(BuildFixedBlock(h));

  TheExtension().UseExtensionResources();
  dialog = host::NewExtensionDialog(SettingsDialogId);
  TheExtension().RestoreHostResources();
  ASSERT_NE(dialog, nullptr);
  WindowRef window = GetDialogWindow(dialog);
  SetWRefCon(window, SRefCon(reinterpret_cast<intptr_t>(h)));
  ShowWindow(window);
  HiliteWindow(window, true);
  SetPortDialogPort(dialog);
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
  Data().redrawSkips = 0;
}

void DialogFixture::OpenAndSelect(int16_t channelCount, int16_t n) {
  OpenDialog(channelCount);
  SetTestClock(1000000000ull);
  host::SetupDialogItem(dialog, dialog_items::ChannelPopup, 1, 0, 0);
  host::ShowDialogItem(dialog, dialog_items::SpareRateText, 0);
  host::ShowDialogItem(dialog, dialog_items::SpareChannelText, 0);
  host::SetUserItemProc(dialog, dialog_items::FormulaStatus, DrawFormulaStatus);
  Data().selectedChannel = -1;
  SelectChannel(dialog, n, 0, h);
}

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

void DialogFixture::TearDown() {
  CloseDialog();
  UseRealClock();
  HostFixture::TearDown();
}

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
  ChannelSettings ch = Data().workingChannel;
  ch.channelNumber = int16_t(n);
  RecordToChannel(DialogChannelRecord(h, n), &ch);
  PrepareChannel(&ch, true, false, false, h);
  Data().workingChannel = ch;
  Data().selectedChannel = int16_t(n);
}

void DialogFixture::SetShowSampled(bool on) {
  SettingsHeader header = DialogBlockHeader(h);
  header.showSampled = on;
  SetDialogBlockHeader(h, header);
}

void DialogFixture::SetSpanItem(int16_t item) {
  SettingsHeader header = DialogBlockHeader(h);
  header.previewSpanItem = item;
  SetDialogBlockHeader(h, header);
}

void DialogFixture::SetRateIndex(int16_t rateIndex) {
  SettingsHeader header = DialogBlockHeader(h);
  header.rateIndex = rateIndex;
  SetDialogBlockHeader(h, header);
}

toolbox::Framebuffer& DialogFixture::Frame() { return *toolbox::GetWindowFramebuffer(GetDialogWindow(dialog)); }

uint32_t DialogFixture::Pixel(int x, int y) { return Frame().At(x, y); }

uint32_t DialogFixture::ColourPixel(int16_t index) { return toolbox::PixelFromColour(lumet::ChannelColour(index)); }

void DialogFixture::Snapshot(const std::string& name) {
  Data().redrawSkips = 0;
  DrawDialog(dialog);
  const std::filesystem::path directory = std::filesystem::current_path() / "snapshots" / "dialog";
  std::filesystem::create_directories(directory);
  EXPECT_TRUE(toolbox::WritePng(Frame(), (directory / (name + ".png")).string()));
}

int DialogFixture::CountPixels(const Rect& area, uint32_t pixel) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) count += Frame().At(x, y) == pixel;
  }
  return count;
}
