// The window presenter: an SDL2 window showing the front window's framebuffer,
// with the mouse and keyboard (a person's, or a script's pushed as SDL events)
// feeding the event queue. Ctrl stands for the command key, Alt for Option and
// the Super key for Control; the keyboard is the US layout.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "toolbox/event_script.h"
#include "toolbox/events.h"
#include "toolbox/framebuffer.h"
#include "toolbox/pascal_text.h"
#include "toolbox/src/events/keyboard_layout.h"
#include "toolbox/src/events/script_input.h"
#include "toolbox/src/presenter/presenters.h"
#include "toolbox/src/system/platform_links.h"
#include "toolbox/windows.h"

namespace toolbox {
namespace {

// Connects SDL to the toolbox's event queue and screen in both directions. WindowPresenter copies
// the front window's framebuffer into a texture and shows it, while Handle turns SDL events into
// posted mouse and key events. Keys without text of their own and command keys are posted by Key;
// ordinary typing comes through Text, so the two divide the keystrokes between them. WindowInput
// runs the other way, pushing a script's actions into SDL's queue, from which they take the same
// path as a person's. openPresenter links the two and is set once a window has opened.
uint16_t ModifiersOf(uint16_t held) {
  uint16_t modifiers = 0;
  if (held & KMOD_CTRL) modifiers |= cmdKey;
  if (held & KMOD_SHIFT) modifiers |= shiftKey;
  if (held & KMOD_ALT) modifiers |= optionKey;
  if (held & KMOD_GUI) modifiers |= controlKey;
  if (held & KMOD_CAPS) modifiers |= alphaLock;
  return modifiers;
}

// Standard error goes to /dev/null while this lives: the audio libraries print
// their probing of devices there.
class QuietStandardError {
 public:
  // stderr is redirected only when a copy of it could be saved, since the destructor needs that
  // copy to bring it back. Flushing first keeps text already buffered from ending in /dev/null.
  QuietStandardError() {
    std::fflush(stderr);
    saved = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    std::fflush(stderr);
    if (saved >= 0) {
      dup2(saved, STDERR_FILENO);
      close(saved);
    }
  }

 private:
  int saved = -1;
};

// The alert sound: a short tone with a soft end, on a device opened at the first beep.
class AlertTone {
 public:
  ~AlertTone() {
    // A nonzero device also means the audio subsystem is still up, since Open shuts it down when
    // no device opens.
    if (device != 0) {
      SDL_CloseAudioDevice(device);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }

  void Play() {
    if (!tried) Open();
    if (device == 0) return;
    // Drops what is left of an earlier beep, so a quick second one starts afresh instead of
    // queueing behind it.
    SDL_ClearQueuedAudio(device);
    SDL_QueueAudio(device, samples.data(), Uint32(samples.size() * sizeof(int16_t)));
    SDL_PauseAudioDevice(device, 0);
  }

 private:
  void Open() {
    // Set before anything can fail, so a machine without sound is probed once and later beeps
    // return at once.
    tried = true;
    QuietStandardError quiet;
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_LOG_PRIORITY_CRITICAL);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    // With no changes allowed, SDL converts to the device's own format, so the samples below can
    // rely on wanted rather than obtained.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    constexpr double Pitch = 880.0, Seconds = 0.12, Loudness = 0.25;
    // 44100 * 0.12 gives 5292 samples. Their peak falls in a straight line from 32767 * 0.25,
    // about 8191, to nearly zero, so the tone does not end in a click.
    const int count = int(wanted.freq * Seconds);
    samples.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
      double fade = 1.0 - double(i) / count;
      samples[size_t(i)] =
          int16_t(32767 * Loudness * fade * std::sin(2 * 3.14159265358979 * Pitch * i / double(wanted.freq)));
    }
  }

  bool tried = false;
  SDL_AudioDeviceID device = 0;
  std::vector<int16_t> samples;
};

// The character and key code of a key that types no text of its own; false for others.
bool SpecialKey(SDL_Keycode key, uint8_t* character) {
  // Keep in step with SpecialKeycode, its inverse: a key known only there would be pushed by a
  // script and then dropped by Key.
  switch (key) {
    case SDLK_RETURN:
      *character = kReturnCharCode;
      return true;
    case SDLK_KP_ENTER:
      *character = kEnterCharCode;
      return true;
    case SDLK_ESCAPE:
      *character = kEscapeCharCode;
      return true;
    case SDLK_BACKSPACE:
      *character = kBackspaceCharCode;
      return true;
    case SDLK_DELETE:
      *character = kDeleteCharCode;
      return true;
    case SDLK_TAB:
      *character = kTabCharCode;
      return true;
    case SDLK_LEFT:
      *character = kLeftArrowCharCode;
      return true;
    case SDLK_RIGHT:
      *character = kRightArrowCharCode;
      return true;
    case SDLK_UP:
      *character = kUpArrowCharCode;
      return true;
    case SDLK_DOWN:
      *character = kDownArrowCharCode;
      return true;
    case SDLK_HOME:
      *character = kHomeCharCode;
      return true;
    case SDLK_END:
      *character = kEndCharCode;
      return true;
    default:
      return false;
  }
}

SDL_SystemCursor SystemCursor(CursorKind kind) {
  switch (kind) {
    case CursorKind::Hand:
      return SDL_SYSTEM_CURSOR_HAND;
    case CursorKind::ResizeUpDown:
      return SDL_SYSTEM_CURSOR_SIZENS;
    case CursorKind::Crosshair:
      return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case CursorKind::Arrow:
      break;
  }
  return SDL_SYSTEM_CURSOR_ARROW;
}

class WindowPresenter : public Presenter {
 public:
  bool Open(const std::string& title, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      *error = SDL_GetError();
      return false;
    }
    // Starts hidden at a provisional size; the first Present with a front window sizes it to that
    // window and shows it.
    window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320, 200, SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
      *error = SDL_GetError();
      return false;
    }
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
      *error = SDL_GetError();
      return false;
    }
    // Text depends on this: ordinary characters arrive as SDL_TEXTINPUT events, which SDL sends
    // only while text input is on.
    SDL_StartTextInput();
    held = SDL_GetModState();
    return true;
  }

  ~WindowPresenter() override;

  // Tests each handle because Open may have stopped partway. Resources go before what they were
  // made from: texture, renderer, window, then the video subsystem.
  void Forget() {
    for (SDL_Cursor*& cursor : cursors) {
      if (cursor != nullptr) SDL_FreeCursor(cursor);
      cursor = nullptr;
    }
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void Present() override {
    WindowRef front = FrontWindow();
    shown = front;
    if (front == nullptr) {
      SDL_HideWindow(window);
      return;
    }
    const Framebuffer& frame = *GetWindowFramebuffer(front);
    // A texture has a fixed size, so it is remade only when the front window's size differs. The
    // SDL window takes the same size, which lets Global use mouse positions without scaling them.
    if (frame.width != textureWidth || frame.height != textureHeight) {
      if (texture != nullptr) SDL_DestroyTexture(texture);
      texture =
          SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
      textureWidth = frame.width, textureHeight = frame.height;
      SDL_SetWindowSize(window, frame.width, frame.height);
    }
    Str255 title;
    GetWTitle(front, title);
    SDL_SetWindowTitle(window, links::RomanToUtf8(FromPascal(title)).c_str());
    SDL_UpdateTexture(texture, nullptr, frame.pixels.data(), frame.stride * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    SDL_ShowWindow(window);
    lastFrame = frame;
  }

  void Poll() override {
    // A script's input is pushed as SDL events first, then taken like a person's.
    if (EventScript* script = AttachedScript()) script->Step();
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
  }

  bool Idle(uint32_t ticks) override {
    SDL_Event event;
    // A tick is a sixtieth of a second, so one tick waits at most 16 ms. An event ends the wait
    // early, and Poll then takes whatever else is queued.
    if (SDL_WaitEventTimeout(&event, int(ticks * 1000 / 60)) != 0) {
      Handle(event);
      Poll();
    }
    return true;
  }

  bool IsHeadless() const override { return false; }

  void Beep() override { tone.Play(); }

  void SetClipboard(const std::string& macRoman) override {
    SDL_SetClipboardText(links::RomanToUtf8(macRoman).c_str());
  }

  std::string Clipboard() override {
    char* text = SDL_GetClipboardText();
    std::string roman = text != nullptr ? links::Utf8ToRoman(text) : std::string();
    SDL_free(text);
    return roman;
  }

  uint32_t WindowId() const { return SDL_GetWindowID(window); }

  void ShowCursor(CursorKind kind) override {
    const size_t index = size_t(kind);
    if (index >= std::size(cursors)) return;
    // A failed creation leaves null, so it is tried again next time and the present cursor stays.
    if (cursors[index] == nullptr) cursors[index] = SDL_CreateSystemCursor(SystemCursor(kind));
    if (cursors[index] != nullptr) SDL_SetCursor(cursors[index]);
  }

  // The pixels of the last frame as the renderer holds them.
  bool Capture(Framebuffer& frame) {
    // There is nothing to read before the first Present, or after one that found no front window.
    if (shown == nullptr || textureWidth == 0) return false;
    frame = Framebuffer(textureWidth, textureHeight);
    return SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, frame.pixels.data(), frame.stride * 4) == 0;
  }

 private:
  // SDL measures from the window's corner, so the front window's origin is added: with bounds at
  // top 40, left 100, the position x 10, y 5 becomes v 45, h 110. Local undoes this.
  Point Global(int32_t x, int32_t y) const {
    Rect bounds{0, 0, 0, 0};
    if (WindowRef front = FrontWindow()) GetWindowBounds(front, &bounds);
    return Point{int16_t(y + bounds.top), int16_t(x + bounds.left)};
  }

  uint16_t Modifiers() const { return ModifiersOf(held); }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        // Closing the window cancels, as Escape does.
        PostKeyDown(kEscapeCharCode, kVirtualEscapeKey, 0);
        PostKeyUp(kEscapeCharCode, kVirtualEscapeKey, 0);
        break;
      case SDL_MOUSEMOTION:
        PostMouseMoved(Global(event.motion.x, event.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) PostMouseDown(Global(event.button.x, event.button.y), Modifiers());
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) PostMouseUp(Global(event.button.x, event.button.y), Modifiers());
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        Key(event.key, event.type == SDL_KEYDOWN);
        break;
      case SDL_TEXTINPUT:
        Text(event.text.text);
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) NoteDrawing();
        // Modifier keys pressed or released while another window had the focus sent no events
        // here, so the state is read afresh.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) held = SDL_GetModState();
        break;
      default:
        break;
    }
  }

  void Key(const SDL_KeyboardEvent& key, bool down) {
    // Taken from the event, not from SDL_GetModState, because events a script pushes do not change
    // SDL's own keyboard state. Mouse and text events get their modifiers from the value left
    // here.
    held = key.keysym.mod;
    uint16_t modifiers = Modifiers();
    SetModifierKeys(modifiers);
    uint8_t character = 0;
    bool special = SpecialKey(key.keysym.sym, &character);
    // With the command key held no text arrives, so the key itself gives the
    // character, shifted as the layout shifts it (Ctrl+Shift+; is ':').
    bool command = (modifiers & cmdKey) != 0 && key.keysym.sym >= 32 && key.keysym.sym < 127;
    if (command) character = TypedCharacter(uint8_t(key.keysym.sym), modifiers);
    // A plain text key stops here and is posted by Text; a modifier key has already done its work
    // through held and SetModifierKeys.
    if (!special && !command) return;
    // The key code belongs to the physical key: Ctrl+Shift+; posts ':' with the code of ';'.
    uint8_t code = KeyCodeForCharacter(uint8_t(command ? key.keysym.sym : character));
    if (!down) {
      PostKeyUp(character, code, modifiers);
      return;
    }
    PostKeyDown(character, code, modifiers);
  }

  void Text(const char* utf8) {
    uint16_t modifiers = Modifiers();
    // Key posts command keystrokes itself; going on would post the character twice.
    if ((modifiers & cmdKey) != 0) return;
    for (char character : links::Utf8ToRoman(utf8)) {
      uint8_t byte = uint8_t(character);
      // Option gives the platform's characters of a key (Option+p is π).
      if ((modifiers & optionKey) != 0) byte = TypedCharacter(byte, modifiers);
      // The code is looked up from the character before Option changed it, so π carries the code
      // of p. The release is posted at once, because Key ignores the real one for text keys.
      PostKeyDown(byte, KeyCodeForCharacter(uint8_t(character)), modifiers);
      PostKeyUp(byte, KeyCodeForCharacter(uint8_t(character)), modifiers);
    }
  }

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_Cursor* cursors[4] = {};  // made on first use, one per CursorKind
  int32_t textureWidth = 0, textureHeight = 0;
  WindowRef shown = nullptr;
  Framebuffer lastFrame;
  uint16_t held = 0;  // SDL's modifier bits as the latest key event left them
  AlertTone tone;
};

WindowPresenter* openPresenter = nullptr;

// Clears the pointer only if it still names this presenter, so an older one going away cannot cut
// off a newer one. The body stands outside the class because openPresenter is declared after it.
WindowPresenter::~WindowPresenter() {
  if (openPresenter == this) openPresenter = nullptr;
  Forget();
}

}  // namespace

std::unique_ptr<Presenter> NewWindowPresenter(const std::string& title, std::string* error) {
  auto presenter = std::make_unique<WindowPresenter>();
  // On failure the half-open presenter is destroyed here, and Forget releases what Open had made.
  if (!presenter->Open(title, error)) return nullptr;
  openPresenter = presenter.get();
  return presenter;
}

namespace {

// A script's input as the SDL events a person's keyboard and mouse would give.
class WindowInput : public ScriptInput {
 public:
  // Pushes key events only for modifiers that change: going from Shift to Shift with the command
  // key sends just the Ctrl press.
  void HoldModifiers(uint16_t modifiers) override {
    static const struct {
      uint16_t bit;
      SDL_Keycode key;
      uint16_t mod;
    } keys[] = {{cmdKey, SDLK_LCTRL, KMOD_LCTRL},
                {shiftKey, SDLK_LSHIFT, KMOD_LSHIFT},
                {optionKey, SDLK_LALT, KMOD_LALT},
                {controlKey, SDLK_LGUI, KMOD_LGUI}};
    for (const auto& key : keys) {
      bool want = (modifiers & key.bit) != 0, have = (held & key.bit) != 0;
      if (want == have) continue;
      // Updated before the push so that a modifier's press carries its own bit and its release no
      // longer does; Key copies these bits into its held.
      mod = uint16_t(want ? (mod | key.mod) : (mod & ~key.mod));
      PushKey(key.key, want);
    }
    held = modifiers;
  }

  void TypeKey(uint8_t character, uint16_t modifiers) override {
    SDL_Keycode special = SpecialKeycode(character);
    if (special != SDLK_UNKNOWN) {
      PushKey(special, true);
      PushKey(special, false);
      return;
    }
    uint8_t base = 0;
    uint16_t needed = 0;
    if (!KeyOfCharacter(character, &base, &needed)) {
      PushText(std::string(1, char(character)));  // no key types it: text alone, as an input method gives it
      return;
    }
    uint16_t before = held;
    // For ':' the base is ';' with Shift, giving Shift down, ';' down, the text ':', ';' up, Shift
    // up. For π it is 'p' with Option and the text "p", which Text turns into π.
    HoldModifiers(uint16_t(before | modifiers | needed));
    PushKey(SDL_Keycode(base), true);
    // Text comes with the key unless Ctrl is held; it is what the key gives with
    // Shift alone (Option's characters are made by the receiving side).
    if ((held & cmdKey) == 0) PushText(std::string(1, char(TypedCharacter(base, uint16_t(held & shiftKey)))));
    PushKey(SDL_Keycode(base), false);
    // Goes back to the modifiers held before, so a Shift needed for one character does not reach
    // the next.
    HoldModifiers(before);
  }

  // The modifiers argument is not used, because Handle gives clicks the modifiers of the latest
  // key event. HoldModifiers must therefore come before a click that needs them.
  void MouseDown(Point global, uint16_t) override { PushButton(global, true); }

  void MouseMove(Point global) override {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = WindowId();
    Local(global, &event.motion.x, &event.motion.y);
    SDL_PushEvent(&event);
  }

  void MouseUp(Point global, uint16_t) override { PushButton(global, false); }

 private:
  static SDL_Keycode SpecialKeycode(uint8_t character) {
    switch (character) {
      case kReturnCharCode:
        return SDLK_RETURN;
      case kEnterCharCode:
        return SDLK_KP_ENTER;
      case kEscapeCharCode:
        return SDLK_ESCAPE;
      case kBackspaceCharCode:
        return SDLK_BACKSPACE;
      case kDeleteCharCode:
        return SDLK_DELETE;
      case kTabCharCode:
        return SDLK_TAB;
      case kLeftArrowCharCode:
        return SDLK_LEFT;
      case kRightArrowCharCode:
        return SDLK_RIGHT;
      case kUpArrowCharCode:
        return SDLK_UP;
      case kDownArrowCharCode:
        return SDLK_DOWN;
      case kHomeCharCode:
        return SDLK_HOME;
      case kEndCharCode:
        return SDLK_END;
      default:
        return SDLK_UNKNOWN;
    }
  }

  static uint32_t WindowId() { return openPresenter != nullptr ? openPresenter->WindowId() : 0; }

  // The inverse of Global. Each reads the front window's bounds when it runs, so a point comes
  // back unchanged only while those bounds stay the same.
  static void Local(Point global, Sint32* x, Sint32* y) {
    Rect bounds{0, 0, 0, 0};
    if (WindowRef front = FrontWindow()) GetWindowBounds(front, &bounds);
    *x = global.h - bounds.left;
    *y = global.v - bounds.top;
  }

  void PushKey(SDL_Keycode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = WindowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
  }

  void PushText(const std::string& roman) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = WindowId();
    std::string utf8 = links::RomanToUtf8(roman);
    // The event starts zeroed and the copy stops one byte short, so the text ends in a zero even
    // when it has to be cut.
    std::strncpy(event.text.text, utf8.c_str(), sizeof(event.text.text) - 1);
    SDL_PushEvent(&event);
  }

  void PushButton(Point global, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = WindowId();
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    Local(global, &event.button.x, &event.button.y);
    SDL_PushEvent(&event);
  }

  uint16_t held = 0;  // the toolbox's modifier bits held
  uint16_t mod = 0;   // SDL's
};

}  // namespace

std::unique_ptr<ScriptInput> NewWindowInput() { return std::make_unique<WindowInput>(); }

bool CaptureWindowPresenter(const std::string& pngPath) {
  Framebuffer frame;
  if (openPresenter == nullptr || !openPresenter->Capture(frame)) return false;
  return WritePng(frame, pngPath);
}

}  // namespace toolbox
