// The window presenter: an SDL2 window showing the front window's framebuffer,
// with the mouse and keyboard (a person's, or a script's pushed as SDL events)
// feeding the event queue. Ctrl stands for the command key, Alt for Option and
// the Super key for Control; the keyboard is the US layout.
#include <SDL.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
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
#include "toolbox/src/presenter/window_background.h"
#include "toolbox/src/presenter/window_loss.h"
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

// The grey around a window's pixels when its screen window is larger than they are.
constexpr uint8_t Surround = 0xE4;

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != 0;
}

// Why the display the environment names cannot be used: "cannot open display
// :99", with the system's reason when its local socket refuses a connection.
std::string DisplayFailure() {
  const std::string name = Named("DISPLAY") ? std::getenv("DISPLAY") : std::getenv("WAYLAND_DISPLAY");
  std::string text = "cannot open display " + name;
  if (!Named("DISPLAY")) return text;
  // ":N" and "unix:N" (a screen may follow) are served on a socket of the machine.
  const size_t colon = name.rfind(':');
  const std::string host = colon == std::string::npos ? name : name.substr(0, colon);
  if (colon == std::string::npos || (!host.empty() && host != "unix")) return text;
  const std::string number = name.substr(colon + 1, name.find('.', colon) - colon - 1);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = "/tmp/.X11-unix/X" + number;
  if (number.empty() || path.size() >= sizeof(address.sun_path)) return text;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return text;
  const bool refused = connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0;
  const int error = errno;
  close(socket);
  return refused ? text + " (" + path + ": " + std::strerror(error) + ")" : text;
}

class WindowPresenter : public Presenter {
 public:
  bool Open(const std::string& title, std::string* error) {
    // Without a display SDL would settle for a driver that shows nothing.
    if (!Named("SDL_VIDEODRIVER") && !Named("DISPLAY") && !Named("WAYLAND_DISPLAY")) {
      *error = "no display";
      return false;
    }
    // The window's own pixels through the display server's shared memory: an
    // accelerated surface would be drawn by a software OpenGL on machines without a GPU.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    {
      QuietStandardError quiet;  // the display libraries print their probing there
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = Named("SDL_VIDEODRIVER") ? std::string(SDL_GetError()) : DisplayFailure();
        return false;
      }
    }
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    if (!Named("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
      // The display named could not be opened, and SDL settled for a driver without one.
      *error = DisplayFailure();
      return false;
    }
    window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320, 200, SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
      *error = SDL_GetError();
      return false;
    }
    SDL_StartTextInput();
    held = SDL_GetModState();
    WatchForWindowLoss(window, &WindowPresenter::WindowLost, this);
    return true;
  }

  ~WindowPresenter() override;

  void Forget() {
    StopWatchingForWindowLoss();
    // SDL's teardown would wait for the server's answers about a window that
    // is gone, which never come.
    if (lost) return;
    for (SDL_Cursor*& cursor : cursors) {
      if (cursor != nullptr) SDL_FreeCursor(cursor);
      cursor = nullptr;
    }
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // The front window is shown only once its content is whole; a window shown
  // for the first time is sized, centred on the usable screen and filled
  // before it is mapped, and the first expose presents it again.
  bool Present() override {
    if (lost) return true;
    WindowRef front = FrontWindow();
    if (front == nullptr) {
      if (mapped) SDL_HideWindow(window);
      mapped = false;
      shown = nullptr;
      return true;
    }
    if (!WindowContentReady(front)) return false;
    const Framebuffer& frame = *GetWindowFramebuffer(front);
    Str255 title;
    GetWTitle(front, title);
    const std::string text = links::RomanToUtf8(FromPascal(title));
    const bool retitle = text != shownTitle;
    shownTitle = text;
    if (front != shown) {
      Place(front, frame);
    } else if (frame.width != placedWidth || frame.height != placedHeight) {
      // The application gave its window a new size.
      placedWidth = frame.width, placedHeight = frame.height;
      SDL_SetWindowSize(window, frame.width, frame.height);
    }
    if (retitle) SDL_SetWindowTitle(window, shownTitle.c_str());
    Blit(frame);
    // Showing the window waits for the server to map it.
    if (lost) return true;
    if (!mapped) {
      ShowFilled(frame);
      mapped = true;
    } else if (filledBackground) {
      // Shown and presented: later exposes are the presenter's to fill.
      SetWindowBackground(window, nullptr);
      filledBackground = false;
    }
    return true;
  }

  Rect UsableScreen() override {
    SDL_Rect usable{0, 0, 1280, 1024};
    if (lost) return Rect{0, 0, 1024, 1280};
    int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) SDL_GetDisplayBounds(display, &usable);
    return Rect{int16_t(usable.y), int16_t(usable.x), int16_t(usable.y + usable.h), int16_t(usable.x + usable.w)};
  }

  void Poll() override {
    if (lost) {
      TellLoss();
      return;
    }
    // A script's input is pushed as SDL events first, then taken like a person's.
    if (EventScript* script = AttachedScript()) script->Step();
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
  }

  bool Idle(uint32_t ticks) override {
    if (lost) {
      Poll();
      return false;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, int(ticks * 1000 / 60)) != 0) {
      Handle(event);
      Poll();
    }
    return true;
  }

  bool IsHeadless() const override { return false; }

  const char* Lost() const override { return lost; }

  void Beep() override { tone.Play(); }

  void SetClipboard(const std::string& macRoman) override {
    if (lost) return;
    SDL_SetClipboardText(links::RomanToUtf8(macRoman).c_str());
  }

  std::string Clipboard() override {
    if (lost) return std::string();
    char* text = SDL_GetClipboardText();
    std::string roman = text != nullptr ? links::Utf8ToRoman(text) : std::string();
    SDL_free(text);
    return roman;
  }

  uint32_t WindowId() const { return SDL_GetWindowID(window); }

  void ShowCursor(CursorKind kind) override {
    if (lost) return;
    const size_t index = size_t(kind);
    if (index >= std::size(cursors)) return;
    if (cursors[index] == nullptr) cursors[index] = SDL_CreateSystemCursor(SystemCursor(kind));
    if (cursors[index] != nullptr) SDL_SetCursor(cursors[index]);
  }

  // What the screen window shows now, at its size.
  bool Capture(Framebuffer& frame) {
    if (lost) return false;
    SDL_Surface* surface = shown != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr) return false;
    frame = Framebuffer(surface->w, surface->h);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(frame.pixels.data(), frame.width, frame.height, 32,
                                                             frame.stride * 4, SDL_PIXELFORMAT_RGB888);
    if (target == nullptr) return false;
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    bool copied = SDL_BlitSurface(surface, nullptr, target, nullptr) == 0;
    SDL_FreeSurface(target);
    return copied;
  }

 private:
  static void WindowLost(void* self, WindowLoss what) {
    auto* presenter = static_cast<WindowPresenter*>(self);
    if (presenter->lost == nullptr) presenter->lost = what == WindowLoss::Display ? "the display" : "the window";
  }

  // The window went, or its display: as after its close box, the application
  // is told by Escape, and a press held in a tracking loop ends.
  void TellLoss() {
    if (toldLoss) return;
    toldLoss = true;
    PostMouseUp(Global(-32768, -32768), Modifiers());
    PostKeyDown(kEscapeCharCode, kVirtualEscapeKey, 0);
    PostKeyUp(kEscapeCharCode, kVirtualEscapeKey, 0);
  }

  // Sizes the screen window for a window it has not shown yet, centred on the
  // usable screen. An unmapped screen window is made anew there: a window
  // manager places a window by where it was made, not where it was moved.
  void Place(WindowRef front, const Framebuffer& frame) {
    shown = front;
    placedWidth = frame.width, placedHeight = frame.height;
    const bool grows = WindowCanGrow(front);
    const Rect usable = UsableScreen();
    const int left = usable.left + std::max(0, (usable.right - usable.left - frame.width) / 2);
    const int top = usable.top + std::max(0, (usable.bottom - usable.top - frame.height) / 2);
    if (!mapped) {
      SDL_Window* made = SDL_CreateWindow(shownTitle.c_str(), left, top, frame.width, frame.height,
                                          SDL_WINDOW_HIDDEN | (grows ? SDL_WINDOW_RESIZABLE : 0));
      if (made != nullptr) {
        SDL_DestroyWindow(window);
        window = made;
        WatchForWindowLoss(window, &WindowPresenter::WindowLost, this);
      }
    }
    SDL_SetWindowResizable(window, grows ? SDL_TRUE : SDL_FALSE);
    if (grows) {
      HISize least{1, 1}, most{32767, 32767};
      GetWindowResizeLimits(front, &least, &most);
      SDL_SetWindowMinimumSize(window, std::max(1, int(least.width)), std::max(1, int(least.height)));
      SDL_SetWindowMaximumSize(window, std::max(1, int(most.width)), std::max(1, int(most.height)));
    }
    SDL_SetWindowSize(window, frame.width, frame.height);
    SDL_SetWindowPosition(window, left, top);
  }

  // Copies the frame one to one into the screen window (grey beyond it) and shows it.
  void Blit(const Framebuffer& frame) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(frame.pixels.data()), frame.width, frame.height, 32,
                                           frame.stride * 4, SDL_PIXELFORMAT_RGB888);
    if (source == nullptr) return;
    if (surface->w > frame.width || surface->h > frame.height)
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, Surround, Surround, Surround));
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(source, nullptr, surface, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(window);
  }

  // Maps the screen window with the frame as its background, so the display
  // shows the whole frame from the moment it is mapped, before the first
  // expose reaches the presenter: never an empty window.
  void ShowFilled(const Framebuffer& frame) {
    filledBackground = SetWindowBackground(window, &frame);
    SDL_ShowWindow(window);
  }

  // A person resized the screen window: a growable window takes the new size
  // and is drawn again; any other keeps its pixels one to one.
  void Resized(int32_t width, int32_t height) {
    WindowRef front = FrontWindow();
    if (front != nullptr && front == shown && WindowCanGrow(front) &&
        (width != placedWidth || height != placedHeight)) {
      placedWidth = width, placedHeight = height;
      SizeWindow(front, int16_t(std::clamp(width, 1, 32767)), int16_t(std::clamp(height, 1, 32767)), true);
    }
    NoteDrawing();
  }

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
        // A screen window made for an earlier window may still have events queued.
        if (event.window.windowID != SDL_GetWindowID(window)) break;
        switch (event.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            Resized(event.window.data1, event.window.data2);
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
            NoteDrawing();
            break;
          case SDL_WINDOWEVENT_LEAVE:
            // The pointer is nowhere over the window any more.
            PostMouseMoved(Point{-32768, -32768});
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            held = SDL_GetModState();
            break;
          default:
            break;
        }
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
  SDL_Cursor* cursors[4] = {};  // made on first use, one per CursorKind
  WindowRef shown = nullptr;    // the window the screen window was placed for
  int32_t placedWidth = 0, placedHeight = 0;
  bool mapped = false;
  bool filledBackground = false;  // the X window's background is the first frame
  std::string shownTitle;
  uint16_t held = 0;           // SDL's modifier bits as the latest key event left them
  const char* lost = nullptr;  // what went away: nothing is shown, no input comes
  bool toldLoss = false;       // the application was given its Escape for it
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
