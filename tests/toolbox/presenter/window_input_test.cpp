// Input through the window presenter: SDL's keyboard and mouse events become
// the platform's key and mouse events (Ctrl as the command key).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/toolbox/fixtures/demo_resources.h"
#include "toolbox/dialogs.h"
#include "toolbox/events.h"
#include "toolbox/mac_roman.h"
#include "toolbox/pascal_text.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

// Feeds made-up SDL key, text and mouse events to the window presenter and checks the platform
// events and the dialog text that come out. The Push helpers fill SDL's queue, Poll or the modal
// loop takes the events in, and the filter copies key presses into this shared list, which the
// test clears before use.
std::vector<EventRecord> keys;

Boolean RecordKeys(DialogRef, EventRecord* event, int16_t*) {
  if (event->what == keyDown) keys.push_back(*event);
  // False leaves the event to the dialog, so the typed characters still reach its text field.
  return false;
}

void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}

void PushText(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // SDL's text field has a fixed size; the copy is cut to fit and stays terminated.
  SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
  SDL_PushEvent(&event);
}

void PushClick(int x, int y) {
  // SDL takes x before y, the reverse of Point, and a click needs the press ahead of the release.
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x, event.button.y = y;
    SDL_PushEvent(&event);
  }
}

std::string Text(DialogRef dialog, int16_t item) {
  Str255 text;
  toolbox::GetItemText(dialog, item, text);
  return FromPascal(text);
}

TEST(WindowInput, KeysAndClicksBecomePlatformEvents) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  ASSERT_GE(demo::OpenDemoResources(), 0);
  toolbox::ResetEventState();
  std::string error;
  ASSERT_TRUE(toolbox::StartWindowSession("Toolbox input", &error)) << error;
  DialogRef dialog = GetNewDialog(demo::DialogID, nullptr, reinterpret_cast<WindowRef>(-1));
  ASSERT_NE(dialog, nullptr);
  SetPortDialogPort(dialog);
  keys.clear();
  PushText("π+x");
  PushKey(SDLK_BACKSPACE);
  PushKey(SDLK_LEFT);
  toolbox::CurrentPresenter().Poll();  // taken in while no modifier is held
  PushKey(SDLK_a, KMOD_LCTRL);
  PushKey(SDLK_LCTRL);  // released
  toolbox::CurrentPresenter().Poll();
  Rect ok = toolbox::GetItemRect(dialog, demo::OK);
  PushClick(ok.left + 5, ok.top + 5);
  int16_t hit = 0;
  // ModalDialog can return for other items, such as the text field being typed in, so the loop
  // goes on until the OK click is reached.
  do {
    hit = 0;
    ModalDialog(RecordKeys, &hit);
  } while (hit != demo::OK);
  // The backspace removed the "x", and "a" with Ctrl was a command, not text.
  EXPECT_EQ(Text(dialog, demo::Name), std::string(1, char(PiCharacter)) + "+");
  // Three typed characters, backspace, left arrow and "a" make six, at indices 0 to 5; the Ctrl
  // key by itself adds none.
  ASSERT_EQ(keys.size(), 6u);
  EXPECT_EQ(keys[3].message & charCodeMask, uint32_t(kBackspaceCharCode));
  EXPECT_EQ(keys[4].message & charCodeMask, uint32_t(kLeftArrowCharCode));
  EXPECT_EQ(keys[5].message & charCodeMask, uint32_t('a'));
  EXPECT_NE(keys[5].modifiers & cmdKey, 0);
  EXPECT_EQ(keys[0].modifiers & cmdKey, 0);
  DisposeDialog(dialog);
  toolbox::EndSession();
  toolbox::ResetEventState();
}

}  // namespace
