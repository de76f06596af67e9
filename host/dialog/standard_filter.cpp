// The standard dialog filter the host hands out as value 201.
#include "dialog/standard_filter.h"

#include "core/host_values.h"
#include "toolbox/clock.h"
#include "toolbox/dialogs.h"
#include "toolbox/events.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"

namespace lumet {
namespace {

constexpr uint32_t FlashTicks = 8;

bool CanHit(DialogRef dialog, int16_t item) {
  return item <= CountDITL(dialog) && toolbox::IsItemVisible(dialog, item) && toolbox::IsItemEnabled(dialog, item);
}

int32_t StandardFilterValue(Host&) {
  ModalFilterUPP filter = &HostStandardFilter;
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(filter));
}

}  // namespace

void FlashButton(DialogRef dialog, int16_t item) {
  ControlRef button = toolbox::GetItemControl(dialog, item);
  if (button == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPortDialogPort(dialog);
  HiliteControl(button, kControlButtonPart);
  Draw1Control(button);
  toolbox::PresentIfChanged();
  Delay(FlashTicks, nullptr);
  HiliteControl(button, kControlNoPart);
  Draw1Control(button);
  toolbox::PresentIfChanged();
  SetPort(saved);
}

Boolean HostStandardFilter(DialogRef dialog, EventRecord* event, int16_t* itemHit) {
  if (dialog == nullptr || event == nullptr || itemHit == nullptr) return false;
  if (event->what != keyDown) return false;
  const uint8_t character = uint8_t(event->message & charCodeMask);
  int16_t item = 0;
  if (character == kReturnCharCode || character == kEnterCharCode) item = 1;
  if (character == kEscapeCharCode || (character == '.' && (event->modifiers & cmdKey))) item = 2;
  if (item == 0 || !CanHit(dialog, item)) return false;
  FlashButton(dialog, item);
  *itemHit = item;
  return true;
}

LUMET_HOST_VALUE(201, StandardFilterValue);

}  // namespace lumet
