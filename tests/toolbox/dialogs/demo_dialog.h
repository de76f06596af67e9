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
#include "toolbox/pascal_text.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace demo {

struct Record {
  std::vector<EventRecord> filtered;  // every event the filter saw
  std::vector<int16_t> hits;          // every item ModalDialog answered
  int sketchDraws = 0;                // calls of user item 3's procedure
};

inline Record* record = nullptr;

inline void DrawSketch(DialogRef dialog, int16_t item) {
  ++record->sketchDraws;
  Rect box = toolbox::GetItemRect(dialog, item);
  ForeColor(blackColor);
  FrameRect(&box);
  MoveTo(box.left, box.top);
  LineTo(int16_t(box.right - 1), int16_t(box.bottom - 1));
}

inline Boolean RecordingFilter(DialogRef dialog, EventRecord* event, int16_t* itemHit) {
  record->filtered.push_back(*event);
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
    DisposeDialog(dialog);
    toolbox::EndSession();
    toolbox::ResetEventState();
    record = nullptr;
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
      ControlRef control = toolbox::GetItemControl(dialog, hit);
      if (hit == Loud) SetControlValue(control, int16_t(!GetControlValue(control)));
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
