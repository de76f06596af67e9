// Where an event script's input goes, and the hooks through which the session
// and the dialog manager tell the running script what happened.
#pragma once

#include <cstdint>
#include <memory>

#include "toolbox/types.h"

namespace toolbox {

class EventScript;

// Input as a person gives it. Characters are the ones the key is labelled with
// (';' with shift held, 'p' with option held): the receiving side applies the
// keyboard layout as it would for a person's keys.
class ScriptInput {
 public:
  virtual ~ScriptInput() = default;
  // The modifier keys held from now on (pressed or released as needed).
  virtual void HoldModifiers(uint16_t modifiers) = 0;
  // A key pressed and released with these modifiers held.
  virtual void TypeKey(uint8_t character, uint16_t modifiers) = 0;
  virtual void MouseDown(Point global, uint16_t modifiers) = 0;
  virtual void MouseMove(Point global) = 0;
  virtual void MouseUp(Point global, uint16_t modifiers) = 0;
};

// Input posted straight to the event queue (headless sessions).
std::unique_ptr<ScriptInput> NewQueueInput();
// Input pushed as SDL events into the window presenter (window sessions).
std::unique_ptr<ScriptInput> NewWindowInput();

// The script of the running session (null when none); set by the session.
EventScript* AttachedScript();
void AttachScript(EventScript* script, bool headless);

// True while the application's own event loop (a fetch that can take update
// events) is asking for input, not a tracking loop.
bool PollingAtEventLoop();

}  // namespace toolbox
