// Events for the settings dialog's tests, as the platform delivers them, and
// the modal loop's way of offering one: to the dialog's filter first.
#pragma once

#include <cstdint>

#include "extension/dialog/event_filter.h"
#include "toolbox/dialogs.h"
#include "toolbox/types.h"

namespace dialog_events {

// A key-down of one character, with the command key unless told otherwise.
inline EventRecord KeyEvent(uint8_t character, uint16_t modifiers = cmdKey) {
  EventRecord event{};
  event.what = keyDown;
  event.message = character;
  event.modifiers = modifiers;
  return event;
}

// A null event with the mouse at a global point.
inline EventRecord NullEventAt(Point where) {
  EventRecord event{};
  event.what = nullEvent;
  event.where = where;
  return event;
}

// Offers the event as the modal loop does: the filter first, then, when the
// filter leaves it, the dialog (which draws an update). True when the filter took it.
inline bool Offer(DialogRef dialog, EventRecord event) {
  int16_t hit = 0;
  if (DialogEventFilter(dialog, &event, &hit)) return true;
  DialogRef target = nullptr;
  DialogSelect(&event, &target, &hit);
  return false;
}

}  // namespace dialog_events
