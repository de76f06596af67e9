// The demonstration dialog opened headless, with a recording filter and a
// modal loop that handles the hits the way an application would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolbox/fixtures/demo_resources.h"
#include "toolbox/clock.h"
#include "toolbox/dialogs.h"
#include "toolbox/event_script.h"
#include "toolbox/events.h"
#include "toolbox/framebuffer.h"
#include "toolbox/menus.h"
#include "toolbox/pascal_text.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"
#include "toolbox/text.h"
#include "toolbox/windows.h"

namespace demo {

struct Record {
  std::vector<EventRecord> filtered;  // every event the filter saw
  std::vector<int16_t> hits;          // every item ModalDialog answered
  std::vector<bool> shiftAtHit;       // IsKeyDown(Shift) when each item was hit
  int sketchDraws = 0;                // calls of user item 3's procedure
  std::string sketchText;             // drawn by the sketch when not empty
  // A press in the sketch: opens the colour menu there (popup) or is tracked (drag).
  enum class Press { Ignored, Popup, Track } press = Press::Ignored;
  int32_t popupResult = -1;
  std::vector<Point> tracked;  // local mouse points seen while tracking
  bool shiftWhileTracking = false, keyWhileTracking = false;
  bool hideOnLoud = false;  // a hit on Loud hides the disabled button (an update elsewhere)
};

inline Record* record = nullptr;

inline void DrawSketch(DialogRef dialog, int16_t item) {
  ++record->sketchDraws;
  Rect box = toolbox::GetItemRect(dialog, item);
  if (!record->sketchText.empty()) {
    // A status line: erased, then its text drawn in two pieces that continue each other.
    EraseRect(&box);
    Str255 text;
    std::string first = record->sketchText.substr(0, 2), rest = record->sketchText.substr(2);
    MoveTo(int16_t(box.left + 4), int16_t(box.top + 20));
    ToPascal(first, text);
    DrawString(text);
    ToPascal(rest, text);
    DrawString(text);
    return;
  }
  ForeColor(blackColor);
  FrameRect(&box);
  MoveTo(box.left, box.top);
  LineTo(int16_t(box.right - 1), int16_t(box.bottom - 1));
}

inline Boolean RecordingFilter(DialogRef dialog, EventRecord* event, int16_t* itemHit) {
  record->filtered.push_back(*event);
  Rect sketch = toolbox::GetItemRect(dialog, Sketch);
  Point local = event->where;
  GlobalToLocal(&local);
  if (event->what == mouseDown && PtInRect(local, &sketch) && record->press == Record::Press::Popup) {
    MenuRef menu = GetMenu(ColourMenuID);
    record->popupResult = PopUpMenuSelect(menu, event->where.v, event->where.h, 1);
    DisposeMenu(menu);
    return true;
  }
  if (event->what == mouseDown && PtInRect(local, &sketch) && record->press == Record::Press::Track) {
    while (StillDown()) {
      Point mouse;
      GetMouse(&mouse);
      record->tracked.push_back(mouse);
      record->shiftWhileTracking |= toolbox::IsKeyDown(kVirtualShiftKey);
      EventRecord waiting;
      record->keyWhileTracking |= EventAvail(keyDownMask, &waiting) != 0;
      toolbox::CurrentPresenter().Idle(1);
    }
    return true;
  }
  return StdFilterProc(dialog, event, itemHit);
}

inline std::string ItemText(DialogRef dialog, int16_t item) {
  Str255 text;
  toolbox::GetItemText(dialog, item, text);
  return FromPascal(text);
}

class DemoDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(OpenDemoResources(), 0);
    record = &seen;
    toolbox::ResetEventState();
    toolbox::StartHeadlessSession(&script);
    dialog = GetNewDialog(DialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    ASSERT_NE(dialog, nullptr);
    SetPortDialogPort(dialog);
    toolbox::SetUserItemProc(dialog, Sketch, DrawSketch);
  }
  void TearDown() override {
    Close();
    toolbox::EndSession();
    toolbox::ResetEventState();
    record = nullptr;
  }

  // Closes the dialog now (the script checks its end expectations).
  void Close() {
    if (dialog != nullptr) DisposeDialog(dialog);
    dialog = nullptr;
  }

  void UseScript(const std::string& text) {
    std::string error;
    ASSERT_TRUE(script.Parse(text, &error)) << error;
    script.SetSnapshotFolder(OutputFolder("dialogs"));
  }

  // The application's loop: check boxes and radio buttons change when hit, until OK or Cancel.
  int16_t Run() {
    int16_t hit = 0;
    do {
      hit = 0;
      ModalDialog(RecordingFilter, &hit);
      seen.hits.push_back(hit);
      seen.shiftAtHit.push_back(toolbox::IsKeyDown(kVirtualShiftKey));
      ControlRef control = toolbox::GetItemControl(dialog, hit);
      if (hit == Loud) SetControlValue(control, int16_t(!GetControlValue(control)));
      if (hit == Loud && seen.hideOnLoud) HideDialogItem(dialog, Disabled);
      if (hit == Loud && !seen.sketchText.empty()) {
        seen.sketchText = "changed";
        DrawSketch(dialog, Sketch);
      }
      if (hit == Left || hit == Right) {
        SetControlValue(toolbox::GetItemControl(dialog, Left), hit == Left);
        SetControlValue(toolbox::GetItemControl(dialog, Right), hit == Right);
      }
    } while (hit != OK && hit != Cancel);
    return hit;
  }

  int Count(int16_t what) const {
    int count = 0;
    for (const EventRecord& event : seen.filtered) count += event.what == what;
    return count;
  }

  uint32_t Pixel(int16_t h, int16_t v) { return toolbox::GetWindowFramebuffer(GetDialogWindow(dialog))->At(h, v); }

  toolbox::EventScript script;
  Record seen;
  DialogRef dialog = nullptr;
};

}  // namespace demo
