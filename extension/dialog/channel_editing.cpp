// Channel editing and validation in the settings dialog.
#include "extension/dialog/channel_editing.h"

#include <cfloat>
#include <cmath>

#include "extension/dialog/channel_list.h"
#include "extension/dialog/dialog_block.h"
#include "extension/dialog/dialog_items.h"
#include "extension/dialog/dialog_window.h"
#include "extension/dialog/preview_graph.h"
#include "extension/dialog/theme_drawing.h"
#include "extension/formula/formula_engine.h"
#include "extension/settings/instance.h"
#include "extension/support/host_link.h"
#include "extension/support/resources.h"
#include "lumet/wire_codes.h"
#include "toolbox/clock.h"
#include "toolbox/dialogs.h"
#include "toolbox/quickdraw.h"
#include "toolbox/system.h"
#include "toolbox/text.h"

namespace {

using namespace dialog_items;

constexpr int16_t RangeOutOfReachString = 20;  // a typed top or bottom no record can hold
constexpr int16_t RangeNotANumberString = 21;  // a typed top or bottom that holds no number
constexpr int16_t StatusTextSize = 9;
constexpr uint32_t FlashTicks = 5;
constexpr int16_t ToTextEnd = 32767;

uint16_t FormulaSeparators(InstanceHandle h) { return PackSeparators((*h)->separators[0], (*h)->separators[1]); }

// Compiles a formula into *program (reused, or made), answering the compiler's result.
int16_t Compile(ConstStr255Param formula, Handle* program, int16_t* position, InstanceHandle h) {
  Str255 text;
  CopyString(text, formula);  // the formula may lie in a block that moves while compiling
  return CompileFormula(*gHostServices, text, FormulaSeparators(h), program, position);
}

// The compiler's result for workingChannel's formula, into its own program.
int16_t CompileWorkingChannel(int16_t* position, InstanceHandle h) {
  Handle program = (*h)->workingChannel.program;
  const int16_t code = Compile((*h)->workingChannel.formula, &program, position, h);
  (*h)->workingChannel.program = program;
  return code;
}

// The compiler's result for a text, its program released at once.
int16_t CheckFormula(ConstStr255Param formula, InstanceHandle h) {
  Handle scratch = nullptr;
  int16_t position = 0;
  const int16_t code = Compile(formula, &scratch, &position, h);
  ReleaseHandle(scratch);
  return code;
}

void ItemText(DialogRef dialog, int16_t item, StringPtr text) { host::GetDialogItemText(dialog, item, text); }

void SetOnOffButtons(DialogRef dialog, uint8_t enabled) {
  host::SetDialogItemChecked(dialog, On, enabled != 0);
  host::SetDialogItemChecked(dialog, Off, enabled == 0);
}

// A fault shown: the item's text selected from start on, the status line
// inverted for a moment, one beep.
void FlashFault(DialogRef dialog, int16_t item, int16_t start) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPortDialogPort(dialog);
  SelectDialogItemText(dialog, item, start, ToTextEnd);
  Rect status;
  host::GetDialogItemRect(dialog, FormulaStatus, &status);
  InvertRect(&status);
  SysBeep(1);
  Delay(FlashTicks, nullptr);
  InvertRect(&status);
  SetPort(saved);
}

// Whether a typed top or bottom survives the way into the record's float32
// (a NaN does not).
bool FitsARecord(double value) { return std::fabs(value) <= FLT_MAX; }

// What a typed top or bottom holds: a value a record can take, nothing (an
// emptied field, which keeps the value it had), or text refused with the
// status line's reason: no number at all (which the host would read as 0), or
// a number no record can hold.
enum class BoundText { Value, Empty, NotANumber, OutOfReach };

BoundText ReadBound(ConstStr255Param text, double* value) {
  Str255 normal;
  CopyString(normal, text);
  host::NormaliseNumberText(normal, 1);
  if (normal[0] == 0) {
    for (int i = 1; i <= text[0]; ++i)
      if (text[i] != ' ' && text[i] != '\t' && text[i] != 0xCA) return BoundText::NotANumber;
    return BoundText::Empty;
  }
  *value = host::TextToValue(text);
  return FitsARecord(*value) ? BoundText::Value : BoundText::OutOfReach;
}

bool Refused(BoundText bound) { return bound == BoundText::NotANumber || bound == BoundText::OutOfReach; }

// The explicit range's item whose typed text is refused (the top before the
// bottom), or 0, with the status line's string for it. A derived range takes
// no typed value.
int16_t RefusedBoundItem(uint8_t explicitRange, ConstStr255Param topText, ConstStr255Param bottomText,
                         int16_t* reason) {
  if (!explicitRange) return 0;
  double value = 0.0;
  for (const auto& [item, text] : {std::pair{TopEdit, topText}, std::pair{BottomEdit, bottomText}}) {
    const BoundText bound = ReadBound(text, &value);
    if (!Refused(bound)) continue;
    *reason = bound == BoundText::NotANumber ? RangeNotANumberString : RangeOutOfReachString;
    return item;
  }
  return 0;
}

// With an explicit range, whether a typed top or bottom is refused. Then each
// such item gets back the text typed (ShowChannelValues wrote the kept value
// over it), and with flash the status line says why in the fault's flash.
bool RangeRefused(DialogRef dialog, uint8_t explicitRange, ConstStr255Param topText, ConstStr255Param bottomText,
                  uint8_t flash) {
  int16_t reason = 0;
  const int16_t item = RefusedBoundItem(explicitRange, topText, bottomText, &reason);
  if (item == 0) return false;
  double value = 0.0;
  if (Refused(ReadBound(topText, &value))) host::SetDialogItemText(dialog, TopEdit, topText);
  if (Refused(ReadBound(bottomText, &value))) host::SetDialogItemText(dialog, BottomEdit, bottomText);
  if (flash) {
    DrawFormulaStatus(dialog, FormulaStatus);
    FlashFault(dialog, item, 0);
  }
  return true;
}

// Whether a number item's text, in the host's normal form, lies further from
// value than the tolerance; an empty text or a NaN is no change.
bool NumberItemDiffers(DialogRef dialog, int16_t item, double value) {
  Str255 text;
  ItemText(dialog, item, text);
  host::NormaliseNumberText(text, 1);
  if (text[0] == 0) return false;
  return std::fabs(value - host::TextToValue(text)) > ChangeTolerance;
}

}  // namespace

void StoreWorkingChannel(InstanceHandle h) {
  uint8_t* record = DialogChannelRecord(h, (*h)->selectedChannel);
  if (record != nullptr) ChannelToRecord(&(*h)->workingChannel, record);
}

Str255Value RangeText(int16_t rangeIndex) {
  RangeInfo info{};
  host::GetRangeInfo(rangeIndex, 1, &info);
  Str255Value text{};
  host::FormatRangeText(NominalTop, &info, 1, 1, text);
  return text;
}

void ShowChannelValues(DialogRef dialog, uint8_t compileAlways, InstanceHandle h) {
  ChannelSettings channel = (*h)->workingChannel;
  PrepareChannel(&channel, compileAlways != 0, false, false, h);
  (*h)->workingChannel = channel;

  host::SetDialogItemValue(dialog, RangePopup, int16_t(channel.rangeIndex - RangePopupOffset));
  host::SetDialogItemText(dialog, RangePopup, RangeText(channel.rangeIndex));
  host::SetDialogItemEnabled(dialog, UnitsPopup, channel.explicitRange != 0);
  host::ShowDialogItem(dialog, TopEdit, channel.explicitRange != 0);
  host::ShowDialogItem(dialog, BottomEdit, channel.explicitRange != 0);
  host::ShowDialogItem(dialog, TopStatic, channel.explicitRange == 0);
  host::ShowDialogItem(dialog, BottomStatic, channel.explicitRange == 0);
  host::SetDialogItemNumber(dialog, TopEdit, channel.top, channel.decimals, 1);
  host::SetDialogItemNumber(dialog, TopStatic, channel.top, channel.decimals, 1);
  host::SetDialogItemNumber(dialog, BottomEdit, channel.bottom, channel.decimals, 1);
  host::SetDialogItemNumber(dialog, BottomStatic, channel.bottom, channel.decimals, 1);
}

bool ReadChannelItems(DialogRef dialog, uint8_t keepEnabled, uint8_t flashOnError, InstanceHandle h) {
  if (!keepEnabled) (*h)->workingChannel.enabled = host::GetDialogItemValue(dialog, On) > 0;
  const int16_t rangeIndex = int16_t(host::GetDialogItemValue(dialog, RangePopup) + RangePopupOffset);
  const uint8_t explicitRange = host::GetDialogItemValue(dialog, ExplicitRange) > 0;
  Str255 topText, bottomText, text;
  ItemText(dialog, TopEdit, topText);
  ItemText(dialog, BottomEdit, bottomText);
  double top = 0.0, bottom = 0.0;
  const BoundText topRead = ReadBound(topText, &top), bottomRead = ReadBound(bottomText, &bottom);
  ItemText(dialog, Formula, text);
  ChannelSettings& channel = (*h)->workingChannel;
  channel.rangeIndex = rangeIndex;
  channel.explicitRange = explicitRange;
  // Only a number a record can hold is taken: otherwise the channel keeps the one it had.
  if (topRead == BoundText::Value) channel.top = top;
  if (bottomRead == BoundText::Value) channel.bottom = bottom;
  CopyStringBounded(channel.formula, text, FormulaCapacity);
  ShowChannelValues(dialog, 0, h);
  StoreWorkingChannel(h);

  // Refused whether the channel is on or off: the record is stored either way.
  if (RangeRefused(dialog, explicitRange, topText, bottomText, flashOnError)) return false;
  if (!keepEnabled && !(*h)->workingChannel.enabled) return true;

  int16_t position = 0;
  if (CompileWorkingChannel(&position, h) == 0) return true;
  if (flashOnError) FlashFault(dialog, Formula, int16_t(position - 1));
  return false;
}

bool WorkingChannelChanged(DialogRef dialog, InstanceHandle h) {
  if (NumberItemDiffers(dialog, TopEdit, (*h)->workingChannel.top)) return true;
  if (NumberItemDiffers(dialog, BottomEdit, (*h)->workingChannel.bottom)) return true;
  Str255 text;
  ItemText(dialog, Formula, text);
  return CompareStrings(text, (*h)->workingChannel.formula) != 0;
}

void ApplyChannelEdits(DialogRef dialog, uint8_t flashOnError, InstanceHandle h) {
  ReadChannelItems(dialog, 1, flashOnError, h);
  UpdateGraphChannelInfo(h);
  (*h)->redrawSkips = 0;
  DrawRangePanel(dialog, RangePanel);
  DrawPreview(dialog, Preview);
  RedrawSelectedRow(dialog, h);
}

void SelectChannel(DialogRef dialog, int16_t n, uint8_t redraw, InstanceHandle h) {
  if (n == (*h)->selectedChannel) return;
  host::SetDialogItemValue(dialog, ChannelPopup, n);
  (*h)->enablePending = 1;
  const int16_t old = (*h)->selectedChannel;
  if (old > 0) {
    const bool changed = WorkingChannelChanged(dialog, h);
    if (!ReadChannelItems(dialog, 0, 1, h)) return;
    if (redraw) {
      if (changed) {
        RedrawChannelRow(dialog, old, h);
      } else {
        DrawRowFocus(dialog, old, 1);
      }
    }
  }
  (*h)->selectedChannel = n;
  const uint8_t* record = DialogChannelRecord(h, n);
  if (record == nullptr) return;  // no channel n: nothing on show

  (*h)->workingChannel.channelNumber = n;
  RecordToChannel(record, &(*h)->workingChannel);
  UpdateGraphChannelInfo(h);
  SetGraphTitle((*h)->graph, n, 1);
  SetOnOffButtons(dialog, (*h)->workingChannel.enabled);
  CopyString((*h)->lastFormulaText, (*h)->workingChannel.formula);
  Str255 text;
  CopyString(text, (*h)->workingChannel.formula);
  host::SetDialogItemText(dialog, Formula, text);
  SelectDialogItemText(dialog, Formula, 0, ToTextEnd);
  host::SetDialogItemChecked(dialog, ExplicitRange, (*h)->workingChannel.explicitRange);
  CopyString(text, (*h)->workingChannel.units);
  int16_t popupState = (*h)->unitsPopupState;
  host::SetUnitsPopup(host::GetDialogItemHandle(dialog, UnitsPopup), text, &popupState);
  (*h)->unitsPopupState = popupState;
  ShowChannelValues(dialog, 1, h);
  if (redraw) {
    (*h)->redrawSkips = 0;
    DrawRangePanel(dialog, RangePanel);
    RedrawChannelRow(dialog, n, h);
    DrawRowFocus(dialog, n, 0);
    DrawPreview(dialog, Preview);
  }
  DrawFormulaStatus(dialog, FormulaStatus);
}

void SetChannelEnabled(DialogRef dialog, int16_t item, uint8_t programmatic, uint8_t all, InstanceHandle h) {
  const bool hadProgram = (*h)->workingChannel.program != nullptr;
  const uint8_t enabled = item == On;
  (*h)->workingChannel.enabled = enabled;
  if (all) {
    const int count = ActiveChannelCount(**h);
    for (int m = 1; m <= count; ++m) {
      if (m == (*h)->selectedChannel) continue;
      uint8_t* record = DialogChannelRecord(h, m);
      if (record == nullptr) continue;
      if (!enabled) {
        record[0] = 0;
        continue;
      }
      Str255 formula;
      CopyStringBounded(formula, record + ChannelRecordFormulaOffset, FormulaCapacity);
      record[0] = CheckFormula(formula, h) == 0;
    }
  }
  const bool changed = WorkingChannelChanged(dialog, h);
  const uint8_t flash = enabled && !(programmatic && (*h)->enablePending);
  if (!ReadChannelItems(dialog, 1, flash, h) && enabled) (*h)->workingChannel.enabled = 0;
  const uint8_t nowEnabled = (*h)->workingChannel.enabled;
  const bool hasProgram = hadProgram || (*h)->workingChannel.program != nullptr;
  SetOnOffButtons(dialog, nowEnabled);
  StoreWorkingChannel(h);
  if (changed && hasProgram) {
    UpdateGraphChannelInfo(h);
    (*h)->redrawSkips = 0;
    DrawPreview(dialog, Preview);
  }
  if (all) {
    (*h)->redrawSkips = 0;
    DrawChannelList(dialog, ChannelList);
  } else if (hasProgram) {
    RedrawSelectedRow(dialog, h);
  }
  (*h)->enablePending = programmatic && !nowEnabled;
}

void AutoEnableChannel(DialogRef dialog, InstanceHandle h) {
  if ((*h)->enablePending && host::GetDialogItemValue(dialog, On) == 0) SetChannelEnabled(dialog, On, 1, 0, h);
}

void DrawFormulaStatus(DialogRef dialog, int16_t item) {
  InstanceHandle h = DialogInstance(dialog);
  ThemeDrawingState theme;
  BeginThemedDraw(dialog, &theme);
  Rect status;
  host::GetDialogItemRect(dialog, item, &status);
  const uint8_t explicitRange = host::GetDialogItemValue(dialog, ExplicitRange) > 0;
  int16_t index = 0;
  Str255 topText, bottomText;
  ItemText(dialog, TopEdit, topText);
  ItemText(dialog, BottomEdit, bottomText);
  if (RefusedBoundItem(explicitRange, topText, bottomText, &index) == 0) {
    Str255 text;
    ItemText(dialog, Formula, text);
    index = FaultDescriptionString(CheckFormula(text, h));
  }
  const Str255Value message = ListString((*h)->stringList, index);
  TextFont(applFont);
  TextSize(StatusTextSize);
  TETextBox(message.text + 1, message.text[0], &status, teFlushDefault);
  TextFont(systemFont);
  TextSize(0);
  EndThemedDraw(&theme);
}
