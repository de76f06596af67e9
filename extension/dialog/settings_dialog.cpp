// The settings dialog run.
#include "extension/dialog/settings_dialog.h"

#include "extension/dialog/auto_range.h"
#include "extension/dialog/channel_editing.h"
#include "extension/dialog/channel_list.h"
#include "extension/dialog/dialog_block.h"
#include "extension/dialog/dialog_items.h"
#include "extension/dialog/event_filter.h"
#include "extension/dialog/preview_graph.h"
#include "extension/settings/instance.h"
#include "extension/settings/settings_block.h"
#include "extension/support/host_link.h"
#include "extension/support/resources.h"
#include "extension/support/strings.h"
#include "toolbox/clock.h"
#include "toolbox/dialogs.h"
#include "toolbox/quickdraw.h"
#include "toolbox/system.h"
#include "toolbox/windows.h"

namespace {

using namespace dialog_items;

constexpr OSType DialogResourceType = FourCharCode("DLOG");
constexpr int16_t ShiftKeyCode = 56;
constexpr int16_t FirstPassedUnitsChoice = 3;  // units choices 1 and 2 are the host's own

// Both redraws of a popup's own update are skipped (see DialogEventFilter for
// when pending skips are dropped).
constexpr int16_t PopupRedrawSkips = 2;

// Draws both views at once instead of waiting for an update event. Pending skips are dropped
// first, because DrawPreview returns without drawing when ConsumeRedrawSkip answers true.
void RedrawPreviewAndList(DialogRef dialog, InstanceHandle h) {
  (*h)->redrawSkips = 0;
  DrawPreview(dialog, Preview);
  DrawChannelList(dialog, ChannelList);
}

// The channel's settings go to the control before it is invalidated, so the redraw that follows
// works from the new values.
void UpdateGraph(InstanceHandle h) {
  if ((*h)->graph == nullptr) return;
  UpdateGraphChannelInfo(h);
  host::GraphInvalidate((*h)->graph, 1);
}

// Item 3: the row under the mouse-down that hit the list.
void ChannelListClicked(DialogRef dialog, InstanceHandle h) {
  const int count = ActiveChannelCount(**h);
  // With no active channel there is no row to select, and the division below would be by zero.
  if (count < 1) return;
  const Point where = DialogLocalPoint(dialog, (*h)->lastEvent.where);
  Rect r;
  host::GetDialogItemRect(dialog, ChannelList, &r);
  // A list lower than the channel count has rows of no pixels; the click then
  // counts one pixel a row, so no division by zero.
  int rowHeight = (r.bottom - r.top) / count;
  if (rowHeight < 1) rowHeight = 1;
  // Rows count from 1. With top 40, bottom 140 and 8 channels a row is 12 pixels: v = 65 gives 25
  // / 12 + 1 = 3. The 4 pixels left over at the bottom would give row 9 (v = 138: 98 / 12 + 1),
  // which the pin below turns into 8.
  const int n = (where.v - r.top) / rowHeight + 1;
  SelectChannel(dialog, int16_t(PinValue(n, 1, count)), 1, h);
}

void RateChosen(DialogRef dialog, InstanceHandle h) {
  (*h)->redrawSkips = PopupRedrawSkips;
  const int16_t v = host::GetDialogItemValue(dialog, RatePopup);
  SettingsHeader header = DialogBlockHeader(h);
  // The popup counts its own items, and RatePopupOffset turns an item into the host's rate index;
  // the opening subtracts the same offset. Choosing the current rate again changes nothing in the
  // block.
  if (v + RatePopupOffset == header.rateIndex) return;
  header.rateIndex = int16_t(v + RatePopupOffset);
  // header is a copy, so the new rate reaches the block only through this call. It has to come
  // before the redraw, which reads the rate from the block again.
  SetDialogBlockHeader(h, header);
  ReadChannelItems(dialog, 1, 0, h);
  // In the preview the rate enters only through the sample interval of the sampled curve; the
  // continuous curve does not depend on it.
  if (DialogBlockHeader(h).showSampled) RedrawPreviewAndList(dialog, h);
}

void RangeChosen(DialogRef dialog, InstanceHandle h) {
  (*h)->redrawSkips = PopupRedrawSkips;
  const int16_t index = int16_t(host::GetDialogItemValue(dialog, RangePopup) + RangePopupOffset);
  // Choosing the same range again ends here, before the channel can be enabled by
  // AutoEnableChannel.
  if (index == (*h)->workingChannel.rangeIndex) return;
  AutoEnableChannel(dialog, h);
  (*h)->workingChannel.rangeIndex = index;
  // Without an explicit range the new index goes through ApplyChannelEdits like any other edit.
  // With one, only the popup's text is brought up to date.
  if ((*h)->workingChannel.explicitRange == 0) {
    ApplyChannelEdits(dialog, 0, h);
  } else {
    host::SetDialogItemText(dialog, RangePopup, RangeText(index));  // top and bottom stay as typed
  }
}

void ExplicitRangeToggled(DialogRef dialog, InstanceHandle h) {
  AutoEnableChannel(dialog, h);
  // Any nonzero value becomes 0 and 0 becomes 1. The result is kept in a local, which the checkbox
  // and the branch below use after the record has been written.
  const uint8_t explicitRange = (*h)->workingChannel.explicitRange == 0;
  (*h)->workingChannel.explicitRange = explicitRange;
  host::SetDialogItemChecked(dialog, ExplicitRange, explicitRange);
  if (explicitRange) {
    ShowChannelValues(dialog, 0, h);
    DrawRangePanel(dialog, RangePanel);
  } else {
    ApplyChannelEdits(dialog, 0, h);
  }
  UpdateGraph(h);
}

void UnitsChosen(DialogRef dialog, InstanceHandle h) {
  AutoEnableChannel(dialog, h);
  const int16_t v = host::GetDialogItemValue(dialog, UnitsPopup);
  (*h)->redrawSkips = v < FirstPassedUnitsChoice ? 0 : PopupRedrawSkips;
  Str255 units;
  // The host gets local copies of the units and the popup state, since the record behind h may
  // move during a host call and a pointer into it would then be stale. The state is written back
  // even when the units did not change.
  CopyString(units, (*h)->workingChannel.units);
  int16_t popupState = (*h)->unitsPopupState;
  const uint8_t changed = host::UnitsPopupChoice(host::GetDialogItemHandle(dialog, UnitsPopup), v, units, &popupState);
  (*h)->unitsPopupState = popupState;
  if (changed != 1) return;
  // The local string can hold 255 characters, the channel's field fewer, so the copy is bounded by
  // UnitsCapacity.
  CopyStringBounded((*h)->workingChannel.units, units, UnitsCapacity);
  UpdateGraph(h);
  DrawRangePanel(dialog, RangePanel);
}

// Everything the opening made that the end releases.
struct RunParts {
  DialogRef dialog = nullptr;
  // The port that was current before the dialog was created; it is set again once the dialog has
  // been released.
  GrafPtr savedPort = nullptr;
  ModalFilterUPP filter = nullptr;
};

// Opens the run: prepares every channel and builds the fixed block, creates and
// places the dialog, hides the spare items, installs the draw procedures, sets
// up the rate, the preview and the first channel shown, and begins the modal
// dialog with its event filter. False when the fixed block or the dialog cannot
// be had (the block is released again when the dialog could not be made); the
// modal loop then does not run.
bool OpenSettingsDialog(int16_t channel, InstanceHandle h, RunParts& run) {
  const int count = ActiveChannelCount(**h);
  for (int n = 1; n <= count; ++n) PrepareChannelInPlace(n, true, false, true, h);
  if (!BuildFixedBlock(h)) return false;
  GetPort(&run.savedPort);

  const HostLink& link = TheHostLink();
  // The extension's resources are in use only while the dialog is created and placed. The host's
  // are restored before the null test, so success and failure both leave them restored.
  link.UseExtensionResources();
  run.dialog = link.NewExtensionDialog(SettingsDialogId);
  if (run.dialog != nullptr) {
    Str255 name;
    link.GetExtensionName(name);
    host::PlaceDialogWindow(GetDialogWindow(run.dialog), name, DialogResourceType, SettingsDialogId, 0, 8);
  }
  link.RestoreHostResources();
  if (run.dialog == nullptr) {
    host::UnlockHandle((*h)->settingsBlock);
    ReleaseHandle((*h)->settingsBlock);
    return false;
  }

  DialogRef dialog = run.dialog;
  host::SetupDialogItem(dialog, ChannelPopup, 1, 0, 0);
  // A draw procedure receives only the dialog and an item number, so the instance handle travels
  // in the window's reference constant. It is set before the procedures are installed.
  SetWRefCon(GetDialogWindow(dialog), SRefCon(reinterpret_cast<intptr_t>(h)));
  host::ShowDialogItem(dialog, SpareRateText, 0);
  host::ShowDialogItem(dialog, SpareChannelText, 0);
  SetPortDialogPort(dialog);
  // This item is drawn by the host's own procedure, taken from its service table and cast to the
  // draw procedure type.
  host::SetUserItemProc(dialog, HostUserItem,
                        reinterpret_cast<UserItemUPP>(gHostServices->slots[host::DrawDefaultUserItemSlot]));
  host::SetUserItemProc(dialog, ChannelList, DrawChannelList);
  host::SetUserItemProc(dialog, Preview, DrawPreview);
  host::SetUserItemProc(dialog, RangePanel, DrawRangePanel);
  host::SetUserItemProc(dialog, FormulaStatus, DrawFormulaStatus);

  const SettingsHeader header = DialogBlockHeader(h);
  host::SetDialogItemValue(dialog, RatePopup, int16_t(header.rateIndex - RatePopupOffset));
  host::SetDialogItemChecked(dialog, SendFormulas, header.sendFormulas);
  // Comes before SelectChannel, so that the graph control, the menus and the plot geometry are in
  // place when the first channel is shown.
  SetUpPreview(dialog, h);

  // Must be read before selectedChannel is overwritten below. With channel 0 and channel 4 shown
  // last, first is 4; if only 3 channels are active, the pin shows channel 3.
  const int16_t first = channel > 0 ? channel : (*h)->selectedChannel;
  (*h)->selectedChannel = -1;  // nothing on show, so nothing is validated
  SelectChannel(dialog, int16_t(PinValue(first, 1, count)), 0, h);

  (*h)->redrawSkips = 0;
  (*h)->checkDeadline = TickCount();  // the first quiet null event checks the edits
  run.filter = NewModalFilterUPP(DialogEventFilter);
  host::BeginModalDialog(dialog);
  return true;
}

void EndSettingsDialog(int16_t channel, int16_t itemHit, InstanceHandle h, RunParts& run) {
  DisposeModalFilterUPP(run.filter);
  const bool confirmed = itemHit == Ok;
  if (confirmed) {
    SettingsHeader header = DialogBlockHeader(h);
    header.form = int16_t(BlockForm::Fixed);
    // The checkbox is the only holder of this choice during the run, so it has to be read while
    // the dialog still exists.
    header.sendFormulas = host::GetDialogItemValue(run.dialog, SendFormulas) > 0 ? 1 : 0;
    SetDialogBlockHeader(h, header);
  }
  // The graph control goes before the menu attached to it, and both go before the dialog.
  ReleaseGraph((*h)->graph);
  ReleaseMenu((*h)->graphMenu);
  ReleaseMenu((*h)->spanMenu);
  host::EndModalDialog(run.dialog);
  ReleaseDialog(run.dialog);
  SetPort(run.savedPort);
  host::UnlockHandle((*h)->settingsBlock);
  // Needs the settings block still held, so it precedes the release. Cancel skips it, and the
  // edits go with the block.
  if (confirmed) StoreCompactBlock(h, channel);
  ReleaseHandle((*h)->settingsBlock);
}

}  // namespace

void FormulaTyped(DialogRef dialog, InstanceHandle h) {
  Str255 text;
  host::GetDialogItemText(dialog, Formula, text);
  // A report without a real change of text ends here, so it neither enables the channel nor
  // redraws the status.
  if (CompareStrings(text, (*h)->lastFormulaText) == 0) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPortDialogPort(dialog);
  CopyString((*h)->lastFormulaText, text);
  AutoEnableChannel(dialog, h);
  // Byte 0 of a Pascal string is its length, so lowering it cuts the text. The shortened text is
  // put in both the item and lastFormulaText, so the next report finds them equal and does not
  // beep again.
  if ((*h)->lastFormulaText[0] > MaxFormulaLength) {
    (*h)->lastFormulaText[0] = MaxFormulaLength;
    CopyString(text, (*h)->lastFormulaText);
    host::SetDialogItemText(dialog, Formula, text);
    SysBeep(1);
  }
  DrawFormulaStatus(dialog, FormulaStatus);
  SetPort(saved);
}

int16_t HandleSettingsItem(DialogRef dialog, int16_t itemHit, InstanceHandle h) {
  switch (itemHit) {
    case Ok:
      // A refused OK answers 0, which keeps the modal loop running with the dialog open.
      if (!ReadChannelItems(dialog, 0, 1, h)) return 0;
      break;
    case ChannelList:
      ChannelListClicked(dialog, h);
      break;
    case RatePopup:
      RateChosen(dialog, h);
      break;
    case Off:
    case On:
      SetChannelEnabled(dialog, itemHit, 0, host::IsKeyDown(ShiftKeyCode), h);
      break;
    case Formula:
      FormulaTyped(dialog, h);
      break;
    case RangePopup:
      RangeChosen(dialog, h);
      break;
    case ExplicitRange:
      ExplicitRangeToggled(dialog, h);
      break;
    case UnitsPopup:
      UnitsChosen(dialog, h);
      break;
    case AutoRangeButton:
      AutoRange(dialog, h);
      break;
    case SendFormulas:
      // Only the checkbox is toggled here; the block receives the value when the run ends with OK.
      host::SetDialogItemChecked(dialog, SendFormulas, host::GetDialogItemValue(dialog, SendFormulas) == 0);
      break;
    case Preview:
      (*h)->redrawSkips = 0;
      DrawPreview(dialog, Preview);
      break;
    case Apply:
      ApplyChannelEdits(dialog, 1, h);
      break;
    case ChannelPopup:
      SelectChannel(dialog, host::GetDialogItemValue(dialog, ChannelPopup), 1, h);
      break;
    // Cancel and 0, the result of an event consumed by the filter, need no handling and are
    // answered unchanged.
    default:
      break;
  }
  return itemHit;
}

void RunSettingsDialog(int16_t channel, InstanceHandle h) {
  RunParts run;
  if (!OpenSettingsDialog(channel, h, run)) return;
  int16_t itemHit = 0;
  do {
    // The filter does not set itemHit when it consumes an event. Without this reset the previous
    // item would be handled a second time.
    itemHit = 0;
    host::RunModalDialog(run.filter, &itemHit);
    itemHit = HandleSettingsItem(run.dialog, itemHit, h);
  } while (itemHit != Ok && itemHit != Cancel);
  EndSettingsDialog(channel, itemHit, h, run);
}
