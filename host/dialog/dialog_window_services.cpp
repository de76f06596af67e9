// The host's services around an extension's dialog window: making it from the
// extension's resources, placing it, the modal run, user items, button
// flashes, the key state and the cursor.
#include <algorithm>

#include "host/core/host.h"
#include "host/core/service_registry.h"
#include "host/dialog/cursor_shapes.h"
#include "host/dialog/dialog_host_state.h"
#include "host/dialog/dialog_template.h"
#include "toolbox/cursor.h"
#include "toolbox/dialogs.h"
#include "toolbox/events.h"
#include "toolbox/pascal_text.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace lumet {
namespace {

constexpr RGBColor DefaultRing{0x7A7A, 0x9A9A, 0xC8C8};

DialogRef HostNewExtensionDialog(int16_t resourceId) {
  Host& host = Host::Current();
  host.UseExtensionResources();
  DialogRef dialog = GetNewDialog(resourceId, nullptr, reinterpret_cast<WindowRef>(-1));
  host.RestoreHostResources();
  return dialog;
}

// Centres the window on the host's screen and titles it with the extension's name.
void HostPlaceDialogWindow(WindowRef window, ConstStr255Param name, OSType, int16_t, int16_t, int32_t) {
  if (window == nullptr) return;
  Rect bounds;
  GetWindowBounds(window, &bounds);
  const Point origin = CentredWindowOrigin(int16_t(bounds.right - bounds.left), int16_t(bounds.bottom - bounds.top));
  MoveWindow(window, origin.h, origin.v, false);
  if (name != nullptr && name[0] > 0) SetWTitle(window, name);
}

void HostBeginModalDialog(DialogRef dialog) {
  if (dialog == nullptr) return;
  WindowRef window = GetDialogWindow(dialog);
  ShowWindow(window);
  SelectWindow(window);
  HiliteWindow(window, true);
  CurrentDialogState().modal.push_back(dialog);
  toolbox::PresentIfChanged();
}

void HostEndModalDialog(DialogRef dialog) {
  if (dialog == nullptr) return;
  HideWindow(GetDialogWindow(dialog));
  auto& modal = CurrentDialogState().modal;
  modal.erase(std::remove(modal.begin(), modal.end(), dialog), modal.end());
  toolbox::PresentIfChanged();
}

void HostRunModalDialog(ModalFilterUPP filter, int16_t* itemHit) {
  int16_t hit = itemHit != nullptr ? *itemHit : 0;
  ModalDialog(filter, &hit);
  if (itemHit != nullptr) *itemHit = hit;
}

void HostSetUserItemProc(DialogRef dialog, int16_t item, UserItemUPP proc) {
  if (dialog != nullptr && item >= 1 && item <= CountDITL(dialog)) toolbox::SetUserItemProc(dialog, item, proc);
}

// The item surrounds the default button: a thin ring with cut corners, inset
// by one pixel, marks the button that Return presses.
void HostDrawDefaultUserItem(DialogRef dialog, int16_t item) {
  if (dialog == nullptr || item < 1 || item > CountDITL(dialog)) return;
  Rect ring = toolbox::GetItemRect(dialog, item);
  InsetRect(&ring, 1, 1);
  if (ring.right - ring.left < 8 || ring.bottom - ring.top < 8) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPortDialogPort(dialog);
  RGBColor fore;
  GetForeColor(&fore);
  PenNormal();
  RGBForeColor(&DefaultRing);
  const int16_t right = int16_t(ring.right - 1);
  const int16_t bottom = int16_t(ring.bottom - 1);
  MoveTo(int16_t(ring.left + 2), ring.top);
  LineTo(int16_t(right - 2), ring.top);
  LineTo(right, int16_t(ring.top + 2));
  LineTo(right, int16_t(bottom - 2));
  LineTo(int16_t(right - 2), bottom);
  LineTo(int16_t(ring.left + 2), bottom);
  LineTo(ring.left, int16_t(bottom - 2));
  LineTo(ring.left, int16_t(ring.top + 2));
  LineTo(int16_t(ring.left + 2), ring.top);
  RGBForeColor(&fore);
  SetPort(saved);
}

// The button looks pressed for 8 ticks (the toolbox's Delay), then normal again.
void HostFlashDialogButton(DialogRef dialog, int16_t item) {
  if (dialog != nullptr && item >= 1 && item <= CountDITL(dialog)) toolbox::FlashDialogButton(dialog, item);
}

uint8_t HostIsKeyDown(int16_t keyCode) { return toolbox::IsKeyDown(keyCode) ? 1 : 0; }

// The shape is recorded and shown as the platform cursor of its kind.
void HostSetCursorShape(int16_t shape) {
  CurrentDialogState().cursorShape = shape;
  toolbox::SetCursorKind(CursorKindForShape(shape));
}

// Back to the arrow once a popup menu has gone.
void HostAfterPopupMenu() {
  DialogHostState& state = CurrentDialogState();
  ++state.popupsClosed;
  state.cursorShape = 0;
  toolbox::SetCursorKind(CursorKind::Arrow);
}

}  // namespace

LUMET_SERVICE(NewExtensionDialog, HostNewExtensionDialog);
LUMET_SERVICE(PlaceDialogWindow, HostPlaceDialogWindow);
LUMET_SERVICE(BeginModalDialog, HostBeginModalDialog);
LUMET_SERVICE(EndModalDialog, HostEndModalDialog);
LUMET_SERVICE(RunModalDialog, HostRunModalDialog);
LUMET_SERVICE(SetUserItemProc, HostSetUserItemProc);
LUMET_SERVICE(DrawDefaultUserItem, HostDrawDefaultUserItem);
LUMET_SERVICE(FlashDialogButton, HostFlashDialogButton);
LUMET_SERVICE(IsKeyDown, HostIsKeyDown);
LUMET_SERVICE(SetCursorShape, HostSetCursorShape);
LUMET_SERVICE(AfterPopupMenu, HostAfterPopupMenu);

}  // namespace lumet
