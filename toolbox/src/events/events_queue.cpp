// The one event queue, fed by the presenter, scripts and code; the mouse and
// keyboard state the tracking loops and GetKeys read.
#include <algorithm>
#include <bitset>
#include <deque>

#include "toolbox/events.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"
#include "toolbox/src/events/keyboard_layout.h"
#include "toolbox/src/events/script_input.h"
#include "toolbox/src/system/platform_links.h"
#include "toolbox/windows.h"

namespace toolbox {
namespace {

// Holds the one queue of input events and answers the classic Event Manager calls from it. Posting
// appends a record and, for mouse input, moves the mouse position at once. The button and key
// states wait until the record is taken out through Apply, so a program sees them as they stood at
// the event it is handling. Reads fetch fresh input from the presenter when nothing they count as
// waiting is queued. Update events come from the window list when no queued event matches.
struct EventState {
  std::deque<EventRecord> queue;
  Point mouse{0, 0};        // global; follows input as it is posted
  Point press{0, 0};        // global; the last mouse-down taken
  bool buttonDown = false;  // follows input as it is taken from the queue
  uint16_t modifiers = 0;
  std::bitset<128> keys;
};

EventState& State() {
  static EventState state;
  return state;
}

// Each event kind owns the mask bit of its number, so kind 3 is matched by mask value 8. The range
// test keeps the shift within the 16 mask bits.
bool Wanted(EventMask mask, int16_t what) { return what >= 0 && what < 16 && (mask & (1u << what)) != 0; }

// btnState is inverted: the bit is set while the button is up. The stored modifiers are kept
// without it, and it is derived from buttonDown here.
uint16_t CurrentModifiers() {
  uint16_t modifiers = State().modifiers & ~btnState;
  if (!State().buttonDown) modifiers |= btnState;
  return modifiers;
}

bool MouseUpWaiting() {
  for (const EventRecord& event : State().queue)
    if (event.what == mouseUp) return true;
  return false;
}

void Post(int16_t what, uint32_t message, Point where, uint16_t modifiers) {
  State().queue.push_back(EventRecord{what, message, links::Ticks(), where, modifiers});
}

// Writes all four bits, clearing as well as setting, so a released modifier does not linger in the
// key map.
void SyncModifierKeys(uint16_t modifiers) {
  auto& keys = State().keys;
  keys[kVirtualShiftKey] = (modifiers & shiftKey) != 0;
  keys[kVirtualCommandKey] = (modifiers & cmdKey) != 0;
  keys[kVirtualOptionKey] = (modifiers & optionKey) != 0;
  keys[kVirtualControlKey] = (modifiers & controlKey) != 0;
}

// Taking an event out makes the button and keys what they were when it happened.
void Apply(const EventRecord& event) {
  EventState& state = State();
  if (event.what == mouseDown) state.buttonDown = true, state.press = event.where;
  if (event.what == mouseUp) state.buttonDown = false;
  if (event.what >= mouseDown && event.what <= autoKey) {
    // The event's modifiers replace the stored ones. This comes before the key code is handled, so
    // that an event for a modifier key itself has the last word on its own bit.
    state.modifiers = uint16_t(event.modifiers & ~btnState);
    SyncModifierKeys(state.modifiers);
  }
  uint8_t keyCode = uint8_t((event.message & keyCodeMask) >> 8);
  // The test against 128 keeps the bitset index in range; the code 0xFF of a character without a
  // key changes nothing here.
  if (keyCode < 128 && (event.what == keyDown || event.what == autoKey)) state.keys[keyCode] = true;
  if (keyCode < 128 && event.what == keyUp) state.keys[keyCode] = false;
}

// Finds the oldest event the mask allows, passing over others without disturbing them. With remove
// false the event stays queued and the button and keys do not change. When nothing matches, the
// caller still gets a null event with the current time, mouse and modifiers.
bool Take(EventMask mask, EventRecord* event, bool remove) {
  auto& queue = State().queue;
  auto found = std::find_if(queue.begin(), queue.end(), [&](const EventRecord& e) { return Wanted(mask, e.what); });
  if (found != queue.end()) {
    *event = *found;
    if (remove) {
      queue.erase(found);
      // Uses the caller's copy, because the erase has invalidated the iterator.
      Apply(*event);
    }
    return true;
  }
  // Reached only when no queued event matched, so input goes ahead of redrawing. This event is
  // never in the queue, and nothing is removed for it.
  WindowRef window = (mask & updateMask) != 0 ? NextWindowToUpdate() : nullptr;
  if (window != nullptr) {
    *event = EventRecord{updateEvt, uint32_t(reinterpret_cast<uintptr_t>(window)), links::Ticks(), State().mouse,
                         CurrentModifiers()};
    return true;
  }
  *event = EventRecord{nullEvent, 0, links::Ticks(), State().mouse, CurrentModifiers()};
  return false;
}

// True only during a poll made by GetNextEvent with update events in its mask.
bool pollingAtEventLoop = false;

bool Waiting(EventMask mask) {
  const auto& queue = State().queue;
  return std::any_of(queue.begin(), queue.end(), [&](const EventRecord& e) { return Wanted(mask, e.what); });
}

// New input is fetched whenever none of the kinds asked for waits: an event of
// another kind left at the queue's head never shuts the input out.
void PollUnlessWaiting(EventMask mask, bool atEventLoop = false) {
  if (Waiting(mask)) return;
  // Saved and put back, so that a poll nested inside another leaves the outer one's flag intact.
  bool outer = pollingAtEventLoop;
  pollingAtEventLoop = atEventLoop;
  CurrentPresenter().Poll();
  pollingAtEventLoop = outer;
}

// A script's input posted as the keyboard and mouse would post it.
class QueueInput : public ScriptInput {
 public:
  void HoldModifiers(uint16_t modifiers) override { SetModifierKeys(modifiers); }
  void TypeKey(uint8_t character, uint16_t modifiers) override {
    uint8_t typed = TypedCharacter(character, modifiers);
    // Looked up from the character as given, not the typed one: '1' has key code 18, while '!' has
    // no entry in the table.
    uint8_t code = KeyCodeForCharacter(character);
    PostKeyDown(typed, code, modifiers);
    PostKeyUp(typed, code, modifiers);
  }
  void MouseDown(Point global, uint16_t modifiers) override { PostMouseDown(global, modifiers); }
  void MouseMove(Point global) override { PostMouseMoved(global); }
  void MouseUp(Point global, uint16_t modifiers) override { PostMouseUp(global, modifiers); }
};

}  // namespace

bool PollingAtEventLoop() { return pollingAtEventLoop; }

std::unique_ptr<ScriptInput> NewQueueInput() { return std::make_unique<QueueInput>(); }

void PostMouseDown(Point global, uint16_t modifiers) {
  State().mouse = global;
  Post(mouseDown, 0, global, uint16_t(modifiers & ~btnState));
}

void PostMouseUp(Point global, uint16_t modifiers) {
  State().mouse = global;
  Post(mouseUp, 0, global, uint16_t(modifiers | btnState));
}

// Queues nothing: movement shows only in the mouse position and in events made afterwards.
void PostMouseMoved(Point global) { State().mouse = global; }

void PostKeyDown(uint8_t character, uint8_t keyCode, uint16_t modifiers) {
  // The key code sits in the second byte and the character in the lowest: 's' with code 1 gives
  // 0x0173. Apply unpacks the code from there.
  Post(keyDown, (uint32_t(keyCode) << 8) | character, State().mouse, uint16_t(modifiers | btnState));
}

void PostKeyUp(uint8_t character, uint8_t keyCode, uint16_t modifiers) {
  Post(keyUp, (uint32_t(keyCode) << 8) | character, State().mouse, uint16_t(modifiers | btnState));
}

// Takes effect at once, without an event, unlike the modifiers carried by posted input.
void SetModifierKeys(uint16_t modifiers) {
  State().modifiers = uint16_t(modifiers & ~btnState);
  SyncModifierKeys(State().modifiers);
}

// Shifts a local point by the window's top left corner: (v 10, h 20) in a window at top 50, left
// 100 becomes (60, 120). Without a window the point is taken as global.
void PostClick(WindowRef window, Point local, uint16_t modifiers) {
  Point global = local;
  if (window != nullptr) {
    Rect bounds;
    GetWindowBounds(window, &bounds);
    global = Point{int16_t(local.v + bounds.top), int16_t(local.h + bounds.left)};
  }
  PostMouseDown(global, modifiers);
  PostMouseUp(global, modifiers);
}

void PostTyping(ConstStr255Param text, uint16_t modifiers) {
  // A Pascal string: text[0] is the length and the characters start at 1. The int counter can pass
  // 255, so the longest string still ends the loop.
  for (int i = 1; i <= text[0]; ++i) {
    uint8_t keyCode = KeyCodeForCharacter(text[i]);
    PostKeyDown(text[i], keyCode, modifiers);
    PostKeyUp(text[i], keyCode, modifiers);
  }
}

Point LastPressPoint() { return State().press; }

bool IsKeyDown(int16_t keyCode) { return keyCode >= 0 && keyCode < 128 && State().keys[size_t(keyCode)]; }

// The mouse position and last press point are kept.
void ResetEventState() {
  State().queue.clear();
  State().buttonDown = false;
  State().modifiers = 0;
  State().keys.reset();
}

uint8_t KeyCodeForCharacter(uint8_t character) {
  // The US keyboard's key codes of the letters (a..z) and the digits (0..9).
  static const uint8_t letters[26] = {0,  11, 8,  2,  14, 3, 5,  4,  34, 38, 40, 37, 46,
                                      45, 31, 35, 12, 15, 1, 17, 32, 9,  13, 7,  16, 6};
  static const uint8_t digits[10] = {29, 18, 19, 20, 21, 23, 22, 26, 28, 25};
  // Both cases of a letter share one key, so 'S' and 's' both give 1.
  if (character >= 'a' && character <= 'z') return letters[character - 'a'];
  if (character >= 'A' && character <= 'Z') return letters[character - 'A'];
  if (character >= '0' && character <= '9') return digits[character - '0'];
  switch (character) {
    case kReturnCharCode:
      return kVirtualReturnKey;
    case kEnterCharCode:
      return kVirtualEnterKey;
    case kHomeCharCode:
      return kVirtualHomeKey;
    case kEndCharCode:
      return kVirtualEndKey;
    case kTabCharCode:
      return kVirtualTabKey;
    case kBackspaceCharCode:
      return kVirtualDeleteKey;
    case kDeleteCharCode:
      return kVirtualForwardDeleteKey;
    case kEscapeCharCode:
      return kVirtualEscapeKey;
    case kLeftArrowCharCode:
      return kVirtualLeftArrowKey;
    case kRightArrowCharCode:
      return kVirtualRightArrowKey;
    case kUpArrowCharCode:
      return kVirtualUpArrowKey;
    case kDownArrowCharCode:
      return kVirtualDownArrowKey;
    case ' ':
      return 49;
    case '.':
      return 47;
    case ',':
      return 43;
    case '-':
      return 27;
    case '=':
      return 24;
    case ';':
      return 41;
    case '/':
      return 44;
    default:
      return 0xFF;
  }
}

}  // namespace toolbox

Boolean GetNextEvent(EventMask mask, EventRecord* event) {
  toolbox::PresentIfChanged();
  // Asking for update events is what marks the caller as a main event loop.
  toolbox::PollUnlessWaiting(mask, (mask & updateMask) != 0);
  return toolbox::Take(mask, event, true);
}

Boolean WaitNextEvent(EventMask mask, EventRecord* event, uint32_t sleep, void*) {
  if (GetNextEvent(mask, event)) return true;
  // Waits at least one tick even for a sleep of 0. One more look at the queue follows, and the
  // result may still be a null event.
  toolbox::CurrentPresenter().Idle(std::max<uint32_t>(sleep, 1));
  return toolbox::Take(mask, event, true);
}

Boolean EventAvail(EventMask mask, EventRecord* event) {
  toolbox::PollUnlessWaiting(everyEvent);
  return toolbox::Take(mask, event, false);
}

void FlushEvents(EventMask mask, EventMask stopMask) {
  auto& queue = toolbox::State().queue;
  auto stop =
      std::find_if(queue.begin(), queue.end(), [&](const EventRecord& e) { return toolbox::Wanted(stopMask, e.what); });
  // Drops the matching events ahead of the first stop event, which itself stays along with all
  // behind it. The others keep their order. A stopMask of 0 matches nothing, so the whole queue is
  // searched.
  queue.erase(std::remove_if(queue.begin(), stop, [&](const EventRecord& e) { return toolbox::Wanted(mask, e.what); }),
              stop);
}

OSErr PostEvent(int16_t what, uint32_t message) {
  toolbox::Post(what, message, toolbox::State().mouse, toolbox::CurrentModifiers());
  return noErr;
}

Boolean Button() {
  toolbox::PollUnlessWaiting(everyEvent);
  // A waiting mouse-up already counts as a release, though buttonDown changes only when it is
  // taken. After PostClick, taking the mouse-down therefore still gives false here.
  return toolbox::State().buttonDown && !toolbox::MouseUpWaiting();
}

Boolean StillDown() { return Button(); }

Boolean WaitMouseUp() {
  if (Button()) return true;
  auto& queue = toolbox::State().queue;
  auto up = std::find_if(queue.begin(), queue.end(), [](const EventRecord& e) { return e.what == mouseUp; });
  if (up != queue.end()) {
    // Applied before the erase, which would leave the iterator dangling. Consuming the mouse-up
    // here keeps it from reaching the event loop later.
    toolbox::Apply(*up);
    queue.erase(up);
  }
  return false;
}

void GetMouse(Point* point) {
  toolbox::PollUnlessWaiting(everyEvent);
  *point = toolbox::State().mouse;
  GlobalToLocal(point);
}

void GetKeys(KeyMap keys) {
  for (int i = 0; i < 16; ++i) {
    uint8_t byte = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (toolbox::State().keys[size_t(i * 8 + bit)]) byte |= uint8_t(1 << bit);
    keys[i] = byte;
  }
}

uint32_t GetCurrentKeyModifiers() { return toolbox::CurrentModifiers(); }

// Half a second, the platform's usual setting.
uint32_t GetDblTime() { return 30; }
