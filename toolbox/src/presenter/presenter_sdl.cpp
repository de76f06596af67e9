// The window presenter: an SDL2 window showing the front window's framebuffer,
// with the real mouse and keyboard feeding the event queue (Ctrl stands for the
// command key).
#include <SDL.h>

#include <cstring>
#include <iterator>

#include "toolbox/events.h"
#include "toolbox/framebuffer.h"
#include "toolbox/pascal_text.h"
#include "toolbox/src/presenter/presenters.h"
#include "toolbox/src/system/platform_links.h"
#include "toolbox/windows.h"

namespace toolbox {
namespace {

uint16_t Modifiers() {
  SDL_Keymod held = SDL_GetModState();
  uint16_t modifiers = 0;
  if (held & KMOD_CTRL) modifiers |= cmdKey;
  if (held & KMOD_SHIFT) modifiers |= shiftKey;
  if (held & KMOD_ALT) modifiers |= optionKey;
  if (held & KMOD_CAPS) modifiers |= alphaLock;
  return modifiers;
}

// The character and key code of a key that types no text of its own; false for others.
bool SpecialKey(SDL_Keycode key, uint8_t* character) {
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
    SDL_StartTextInput();
    return true;
  }

  ~WindowPresenter() override;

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
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
  }

  bool Idle(uint32_t ticks) override {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, int(ticks * 1000 / 60)) != 0) {
      Handle(event);
      Poll();
    }
    return true;
  }

  bool IsHeadless() const override { return false; }

  void ShowCursor(CursorKind kind) override {
    const size_t index = size_t(kind);
    if (index >= std::size(cursors)) return;
    if (cursors[index] == nullptr) cursors[index] = SDL_CreateSystemCursor(SystemCursor(kind));
    if (cursors[index] != nullptr) SDL_SetCursor(cursors[index]);
  }

  // The pixels of the last frame as the renderer holds them.
  bool Capture(Framebuffer& frame) {
    if (shown == nullptr || textureWidth == 0) return false;
    frame = Framebuffer(textureWidth, textureHeight);
    return SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, frame.pixels.data(), frame.stride * 4) == 0;
  }

 private:
  Point Global(int32_t x, int32_t y) const {
    Rect bounds{0, 0, 0, 0};
    if (shown != nullptr) GetWindowBounds(shown, &bounds);
    return Point{int16_t(y + bounds.top), int16_t(x + bounds.left)};
  }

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
        break;
      default:
        break;
    }
  }

  void Key(const SDL_KeyboardEvent& key, bool down) {
    uint16_t modifiers = Modifiers();
    SetModifierKeys(modifiers);
    uint8_t character = 0;
    bool special = SpecialKey(key.keysym.sym, &character);
    // With the command key held no text arrives, so the key itself is the character.
    bool command = (modifiers & cmdKey) != 0 && key.keysym.sym >= 32 && key.keysym.sym < 127;
    if (command) character = uint8_t(key.keysym.sym);
    if (!special && !command) return;
    uint8_t code = KeyCodeForCharacter(character);
    if (!down) {
      PostKeyUp(character, code, modifiers);
      return;
    }
    PostKeyDown(character, code, modifiers);
  }

  void Text(const char* utf8) {
    if ((Modifiers() & cmdKey) != 0) return;
    for (char character : links::Utf8ToRoman(utf8)) {
      uint8_t byte = uint8_t(character);
      PostKeyDown(byte, KeyCodeForCharacter(byte), Modifiers());
      PostKeyUp(byte, KeyCodeForCharacter(byte), Modifiers());
    }
  }

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_Cursor* cursors[4] = {};  // made on first use, one per CursorKind
  int32_t textureWidth = 0, textureHeight = 0;
  WindowRef shown = nullptr;
  Framebuffer lastFrame;
};

WindowPresenter* openPresenter = nullptr;

WindowPresenter::~WindowPresenter() {
  if (openPresenter == this) openPresenter = nullptr;
  Forget();
}

}  // namespace

std::unique_ptr<Presenter> NewWindowPresenter(const std::string& title, std::string* error) {
  auto presenter = std::make_unique<WindowPresenter>();
  if (!presenter->Open(title, error)) return nullptr;
  openPresenter = presenter.get();
  return presenter;
}

bool CaptureWindowPresenter(const std::string& pngPath) {
  Framebuffer frame;
  if (openPresenter == nullptr || !openPresenter->Capture(frame)) return false;
  return WritePng(frame, pngPath);
}

}  // namespace toolbox
