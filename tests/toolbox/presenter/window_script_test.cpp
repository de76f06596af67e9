// One event script played into the real window of the demonstration dialog: its
// input enters as SDL events and takes the path a person's input takes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/toolbox/dialogs/demo_dialog.h"
#include "toolbox/event_script.h"
#include "toolbox/system.h"

namespace {

// Plays a written script of keys, clicks, typing and snapshots into the demo dialog while its
// modal loop runs, then checks the outcome from three sides: the events the filter recorded, the
// snapshots on disk and the script's own expectations. The script is parsed first and handed to
// the session at its start, and it must outlive that session. The recording goes through a global
// pointer to a local record, set at the start and cleared at the end.
TEST(WindowScript, TheDemoDialogTakesAScriptAsAPersonsInput) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  ASSERT_GE(demo::OpenDemoResources(), 0);
  toolbox::ResetEventState();
  demo::Record seen;
  seen.press = demo::Record::Press::Popup;
  demo::record = &seen;
  toolbox::EventScript script;
  std::string error;
  ASSERT_TRUE(script.Parse(R"(wait 2
snapshot opened.png
key ; cmd shift
click 10
key p option
expect text 10 "π"
popup-at 300 40 2
click 9
key down
key v cmd
expect text 9 "hellopasted"
key home
type >
key end
type <
expect text 9 ">hellopasted<"
snapshot result.png
click 1
expect ended 1
)",
                           &error))
      << error;
  script.SetSnapshotFolder(demo::OutputFolder("window"));
  ASSERT_TRUE(toolbox::StartWindowSession("Toolbox script", &error, &script)) << error;
  DialogRef dialog = GetNewDialog(demo::DialogID, nullptr, reinterpret_cast<WindowRef>(-1));
  ASSERT_NE(dialog, nullptr);
  SetPortDialogPort(dialog);
  toolbox::SetUserItemProc(dialog, demo::Sketch, demo::DrawSketch);
  // SDL's clipboard needs its video part running, so this follows the session start; it precedes
  // the modal loop, where the script pastes the text.
  ASSERT_EQ(SDL_SetClipboardText("pasted"), 0) << SDL_GetError();
  // The count is compared with this starting value, so earlier beeps do not matter.
  uint32_t beeps = BeepCount();
  SysBeep(1);  // heard through the audio device the tests make a dummy one
  EXPECT_EQ(BeepCount(), beeps + 1);

  int16_t hit = 0;
  do {
    hit = 0;
    ModalDialog(demo::RecordingFilter, &hit);
  } while (hit != demo::OK && hit != demo::Cancel);
  EXPECT_EQ(hit, demo::OK);

  bool colonWithCommand = false;
  for (const EventRecord& event : seen.filtered)
    colonWithCommand |= event.what == keyDown && (event.message & charCodeMask) == ':' && (event.modifiers & cmdKey);
  // Shift turned the script's ";" into ":" while the command key stayed set in the modifiers.
  EXPECT_TRUE(colonWithCommand);
  EXPECT_EQ(seen.popupResult, (demo::ColourMenuID << 16) | 2);

  // The snapshot shows the window as the person saw it: the typed π and the pasted text.
  toolbox::Framebuffer opened, result;
  ASSERT_TRUE(toolbox::ReadPng(demo::OutputFolder("window") + "/opened.png", opened));
  ASSERT_TRUE(toolbox::ReadPng(demo::OutputFolder("window") + "/result.png", result));
  const toolbox::Framebuffer& frame = *toolbox::GetWindowFramebuffer(GetDialogWindow(dialog));
  ASSERT_EQ(result.width, frame.width);
  ASSERT_EQ(result.height, frame.height);
  for (int16_t item : {demo::Name, demo::Note}) {
    Rect box = toolbox::GetItemRect(dialog, item);
    bool changed = false;
    for (int16_t v = box.top; v < box.bottom; ++v)
      for (int16_t h = box.left; h < box.right; ++h) {
        // The file must match the live window pixel for pixel, while one pixel differing from the
        // opening snapshot is enough to show that the field changed.
        ASSERT_EQ(result.At(h, v), frame.At(h, v)) << item << ": " << h << "," << v;
        changed |= result.At(h, v) != opened.At(h, v);
      }
    EXPECT_TRUE(changed) << item;
  }
  DisposeDialog(dialog);
  // The first failure is read just when the check fails, so an empty list is not touched on
  // success.
  EXPECT_TRUE(script.Passed()) << script.Failures().front();
  toolbox::EndSession();
  toolbox::ResetEventState();
  // The record is a local of this test, so the global pointer must not keep its address.
  demo::record = nullptr;
}

}  // namespace
