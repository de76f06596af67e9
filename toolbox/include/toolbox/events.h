// The one event queue: mouse and keyboard input from a presenter or a script,
// update and null events, the mouse and key state, and the posting API.
#pragma once

#include "toolbox/types.h"

using EventMask = uint16_t;
using KeyMap = uint8_t[16];  // key code k is bit (k & 7) of byte k >> 3

enum : EventMask {
  mDownMask = 1 << mouseDown,
  mUpMask = 1 << mouseUp,
  keyDownMask = 1 << keyDown,
  keyUpMask = 1 << keyUp,
  autoKeyMask = 1 << autoKey,
  updateMask = 1 << updateEvt,
  activMask = 1 << activateEvt,
  everyEvent = 0xFFFF,
};

// Virtual key codes of the keys the toolbox names.
enum : int16_t {
  kVirtualReturnKey = 36,
  kVirtualTabKey = 48,
  kVirtualDeleteKey = 51,  // backspace
  kVirtualEscapeKey = 53,
  kVirtualCommandKey = 55,
  kVirtualShiftKey = 56,
  kVirtualOptionKey = 58,
  kVirtualControlKey = 59,
  kVirtualEnterKey = 76,
  kVirtualHomeKey = 115,
  kVirtualForwardDeleteKey = 117,
  kVirtualEndKey = 119,
  kVirtualLeftArrowKey = 123,
  kVirtualRightArrowKey = 124,
  kVirtualDownArrowKey = 125,
  kVirtualUpArrowKey = 126,
};

// Character codes of the special keys.
enum : uint8_t {
  kHomeCharCode = 1,
  kEnterCharCode = 3,
  kEndCharCode = 4,
  kBackspaceCharCode = 8,
  kTabCharCode = 9,
  kReturnCharCode = 13,
  kEscapeCharCode = 27,
  kLeftArrowCharCode = 28,
  kRightArrowCharCode = 29,
  kUpArrowCharCode = 30,
  kDownArrowCharCode = 31,
  kDeleteCharCode = 127,
};

// Takes the next event of the mask out of the queue; a null event (false) when none.
// Update events come from windows with a pending update when no input waits.
Boolean GetNextEvent(EventMask mask, EventRecord* event);
// As GetNextEvent, but lets the presenter wait up to `sleep` ticks for input first.
Boolean WaitNextEvent(EventMask mask, EventRecord* event, uint32_t sleep, void* mouseRegion);
// Looks at the next event without taking it.
Boolean EventAvail(EventMask mask, EventRecord* event);
void FlushEvents(EventMask mask, EventMask stopMask);
OSErr PostEvent(int16_t what, uint32_t message);

Boolean Button();             // the mouse button is down now
Boolean StillDown();          // down, and no mouse-up waits in the queue
Boolean WaitMouseUp();        // as StillDown, taking the mouse-up out when there is one
void GetMouse(Point* point);  // in the current port's local coordinates
void GetKeys(KeyMap keys);
uint32_t GetCurrentKeyModifiers();  // the modifier bits of the event record
// The most ticks between two clicks that make a double click.
uint32_t GetDblTime();

namespace toolbox {

// Input as the presenters and scripts post it (global points). The mouse and key
// state change when the input is posted, as the hardware's would.
void PostMouseDown(Point global, uint16_t modifiers);
void PostMouseUp(Point global, uint16_t modifiers);
void PostMouseMoved(Point global);
void PostKeyDown(uint8_t character, uint8_t keyCode, uint16_t modifiers);
void PostKeyUp(uint8_t character, uint8_t keyCode, uint16_t modifiers);
void SetModifierKeys(uint16_t modifiers);  // shift, command... held (GetKeys follows)
// A whole click (down and up) at a point local to the window.
void PostClick(WindowRef window, Point local, uint16_t modifiers);
// Types Mac Roman text, one key down and up per character.
void PostTyping(ConstStr255Param text, uint16_t modifiers);

// Where the last mouse-down taken from the queue happened (global).
Point LastPressPoint();

// True while the key of that virtual key code is held (56 is Shift).
bool IsKeyDown(int16_t keyCode);
// Drops queued events and releases the button and every key.
void ResetEventState();
// The key code of a character on the keyboard (letters, digits, specials); 0xFF if none.
uint8_t KeyCodeForCharacter(uint8_t character);

}  // namespace toolbox
