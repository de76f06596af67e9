// Dialogs from 'DLOG' and 'DITL' resources: items and their controls, editable
// text, user items, modal dialog handling with a filter, and the standard filter.
#pragma once

#include "toolbox/types.h"

using DialogItemIndex = int16_t;
using DialogItemType = int16_t;
using ControlPartCode = int16_t;

// Item kinds as GetDialogItem reports them (+itemDisable when disabled).
enum : int16_t {
  userItem = 0,
  ctrlItem = 4,
  btnCtrl = 0,
  chkCtrl = 1,
  radCtrl = 2,
  resCtrl = 3,
  statText = 8,
  editText = 16,
  itemDisable = 128,
  kButtonDialogItem = ctrlItem + btnCtrl,
  kCheckBoxDialogItem = ctrlItem + chkCtrl,
  kRadioButtonDialogItem = ctrlItem + radCtrl,
  kResourceControlDialogItem = ctrlItem + resCtrl,  // popup controls
  kStaticTextDialogItem = statText,
  kEditTextDialogItem = editText,
  kUserDialogItem = userItem,
};

// HiliteControl parts.
enum : int16_t {
  kControlNoPart = 0,
  kControlButtonPart = 10,
  kControlInactivePart = 255,
};

// Makes the dialog of 'DLOG' dialogID and its 'DITL'; null when either is missing
// or malformed. It is shown (with an update pending) when the 'DLOG' says visible.
DialogRef GetNewDialog(int16_t dialogID, void* storage, WindowRef behind);
void DisposeDialog(DialogRef dialog);
WindowRef GetDialogWindow(DialogRef dialog);
DialogRef GetDialogFromWindow(WindowRef window);  // null for a plain window
CGrafPtr GetDialogPort(DialogRef dialog);
void SetPortDialogPort(DialogRef dialog);
int16_t CountDITL(DialogRef dialog);
void DrawDialog(DialogRef dialog);  // every visible item, user items through their procedures

// Items. The item handle is the item's text (static, editable) or its control.
void GetDialogItem(DialogRef dialog, DialogItemIndex item, DialogItemType* kind, Handle* itemHandle, Rect* box);
// For a user item, itemHandle is its draw procedure (a UserItemUPP cast to Handle).
void SetDialogItem(DialogRef dialog, DialogItemIndex item, DialogItemType kind, Handle itemHandle, const Rect* box);
OSErr GetDialogItemAsControl(DialogRef dialog, DialogItemIndex item, ControlRef* control);
void GetDialogItemText(Handle itemHandle, Str255 text);
// On a popup control this sets the text it shows.
void SetDialogItemText(Handle itemHandle, ConstStr255Param text);
// Selects characters start to end of an editable item (end 32767: to the end) and focuses it.
void SelectDialogItemText(DialogRef dialog, DialogItemIndex item, int16_t start, int16_t end);
void HideDialogItem(DialogRef dialog, DialogItemIndex item);
void ShowDialogItem(DialogRef dialog, DialogItemIndex item);
DialogItemIndex GetDialogKeyboardFocusItem(DialogRef dialog);

// Controls of push buttons, check boxes, radio buttons and popups.
int16_t GetControlValue(ControlRef control);
void SetControlValue(ControlRef control, int16_t value);  // pinned to minimum..maximum
int16_t GetControlMinimum(ControlRef control);
void SetControlMinimum(ControlRef control, int16_t minimum);
int16_t GetControlMaximum(ControlRef control);
void SetControlMaximum(ControlRef control, int16_t maximum);
void HiliteControl(ControlRef control, ControlPartCode part);  // 255: inactive, 0: active
ControlPartCode GetControlHilite(ControlRef control);
Boolean IsControlActive(ControlRef control);
void GetControlTitle(ControlRef control, Str255 title);
void SetControlTitle(ControlRef control, ConstStr255Param title);
Rect* GetControlBounds(ControlRef control, Rect* bounds);
MenuRef GetControlPopupMenuHandle(ControlRef control);
void SetControlPopupMenuHandle(ControlRef control, MenuRef menu);  // value range follows its items
void Draw1Control(ControlRef control);

// Modal dialog handling of the front dialog: each event goes to the filter first
// (true ends ModalDialog with the filter's itemHit); otherwise updates are drawn,
// clicks are tracked and keys go to the focused editable item. Returns when an
// enabled item was hit (itemHit = the item; every key typed into an editable item
// hits it) or the filter answered true. While idle, null events pass through.
void ModalDialog(ModalFilterUPP filter, DialogItemIndex* itemHit);
Boolean IsDialogEvent(const EventRecord* event);
// Handles one event for the dialog it belongs to; true with the dialog and item when an item was hit.
Boolean DialogSelect(const EventRecord* event, DialogRef* dialog, DialogItemIndex* itemHit);

ModalFilterUPP NewModalFilterUPP(ModalFilterProcPtr proc);
void DisposeModalFilterUPP(ModalFilterUPP filter);
Boolean InvokeModalFilterUPP(DialogRef dialog, EventRecord* event, DialogItemIndex* itemHit, ModalFilterUPP filter);
UserItemUPP NewUserItemUPP(UserItemProcPtr proc);
void DisposeUserItemUPP(UserItemUPP proc);
void InvokeUserItemUPP(DialogRef dialog, DialogItemIndex item, UserItemUPP proc);

// The standard filter: Return or Enter hit item 1 (flashing it), Escape and
// command-period hit item 2; anything else is left to the dialog.
Boolean StdFilterProc(DialogRef dialog, EventRecord* event, DialogItemIndex* itemHit);
OSErr GetStdFilterProc(ModalFilterUPP* filter);

namespace toolbox {

// By item number, for callers that hold no item handle.
void GetItemText(DialogRef dialog, DialogItemIndex item, Str255 text);
void SetItemText(DialogRef dialog, DialogItemIndex item, ConstStr255Param text);
ControlRef GetItemControl(DialogRef dialog, DialogItemIndex item);  // null for non-controls
Rect GetItemRect(DialogRef dialog, DialogItemIndex item);
DialogItemType GetItemKind(DialogRef dialog, DialogItemIndex item);  // without itemDisable
bool IsItemVisible(DialogRef dialog, DialogItemIndex item);
bool IsItemEnabled(DialogRef dialog, DialogItemIndex item);
void SetItemEnabled(DialogRef dialog, DialogItemIndex item, bool enabled);
void SetUserItemProc(DialogRef dialog, DialogItemIndex item, UserItemUPP proc);
// The editable item's selection (character offsets, start <= end).
void GetItemSelection(DialogRef dialog, DialogItemIndex item, int16_t* start, int16_t* end);
// Shows the button pressed for a few ticks, then normal again.
void FlashDialogButton(DialogRef dialog, DialogItemIndex item);

// Builds a dialog from 'DLOG' and 'DITL' bytes, loading popup menus by their IDs.
DialogRef NewDialogFromResources(const uint8_t* dlog, int32_t dlogSize, const uint8_t* ditl, int32_t ditlSize);

}  // namespace toolbox
