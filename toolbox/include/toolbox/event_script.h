// Event scripts: the input a person would give a dialog, and checks of what the
// dialog shows, one command per line. The same script drives a headless session
// (its input is posted to the event queue) and a window session (its input enters
// as SDL events and takes the path a person's input takes).
//
// Points are local to the front window (H across, V down); ITEM numbers address
// the front dialog. The script's dialog, whose end it watches, is the front
// dialog when the script starts (or runs its first command). MODS are any of
// cmd, shift, option, control; they are held from the press to the moment the
// next command runs, so IsKeyDown sees them while the input is handled. xN
// repeats a key or a typed text N times. Texts are UTF-8 (π, ∏, …; a leading
// byte-order mark is skipped, UTF-16 and UTF-32 are refused) and are compared in
// Mac Roman. Blank lines and lines starting with # are ignored. A quoted text
// ends with the line's last quote, and a line with only one quote is malformed.
// A snapshot's file name is one word, taken as written, without quotes. A
// script holds at most 1 MiB.
//
//   click ITEM [MODS] [xN]       click 4 shift            press and release on the item's centre;
//                                click 11 x2              xN: N presses in quick succession
//                                                         (x2 a double click, x3 a triple click)
//   click H V [MODS] [xN]        click 300 50             press and release at a point
//   drag H1 V1 H2 V2 [MODS]      drag 10 60 200 60 shift  press, move in steps, release
//   popup ITEM CHOICE            popup 7 3                open a popup control, choose item 3
//   popup-at H V CHOICE          popup-at 300 50 2        press where a menu opens with
//                                                         PopUpMenuSelect, choose item 2 (0: dismiss)
//   type TEXT                    type π/2                 one key per character, text to the line's end
//   type "TEXT" xN               type "ab" x3             the quoted text, N times
//   key NAME [MODS] [xN]         key down cmd x3          one key: return, enter, escape, tab,
//                                                         backspace, delete, left, right, up, down,
//                                                         home, end, space, or one character (key ;
//                                                         cmd shift types ':' with the command bit)
//   wait N                       wait 120                 let N ticks pass (null events flow)
//   snapshot FILE.png            snapshot after.png       the window as it is on screen
//   expect value ITEM N          expect value 5 1         a control's value
//   expect text ITEM "TEXT"      expect text 9 "hello"    an item's own text
//   expect drawn ITEM "TEXT"     expect drawn 12 "OK"     the texts drawn inside the item's
//                                                         rectangle (see DrawnTextIn)
//   expect visible ITEM          expect visible 18        shown
//   expect hidden ITEM           expect hidden 19         hidden
//   expect enabled ITEM          expect enabled 16        accepts clicks
//   expect disabled ITEM         expect disabled 13       dimmed or inactive
//   expect selection ITEM S E    expect selection 11 0 4  an editable item's selection
//   expect beeps N               expect beeps 1           SysBeep calls since the script began
//   expect ended ITEM            expect ended 1           the dialog closed, by that item
//
// Timing: each command runs once the application asks for its next event (a
// tracking loop, such as a drag or a popup menu, has ended) and the windows'
// pending updates are drawn; while a popup menu is open, commands run inside it
// (keys, clicks and checks reach the menu). A drag's moves and a popup's choice
// are given inside the tracking loop they start.
//
// The end of a run: a failing check or command stops the script with
// "script line N: expected …, got …" and ends the dialog as Cancel would. A
// headless script that ends with its dialog open fails with "script line N:
// script ended with the dialog open" and cancels it; in a window the dialog stays
// for the person. `expect ended` and `expect beeps` may follow the line that
// closes the dialog: they are checked once it has closed. Any other line after
// the close is a failure, so a dialog that closes too early cannot pass.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolbox/types.h"

namespace toolbox {

class ScriptInput;

class EventScript {
 public:
  EventScript();
  ~EventScript();
  EventScript(const EventScript&) = delete;
  EventScript& operator=(const EventScript&) = delete;

  // Parses the script; false with `error` ("script line N: ...") on a malformed
  // line, a quoted text without its closing quote among them.
  bool Parse(const std::string& text, std::string* error);
  // ReadScriptText, then Parse.
  bool LoadFile(const std::string& path, std::string* error);
  // Relative snapshot file names are written into this folder.
  void SetSnapshotFolder(const std::string& folder);
  // The files the script's snapshots will write, by line, in order: the file
  // name as the script gives it (one word), in the snapshot folder unless absolute.
  struct Snapshot {
    int line = 0;
    std::string path;
  };
  std::vector<Snapshot> Snapshots() const;

  // The session's presenter calls this whenever it looks for input; true when the
  // script posted input or has work under way (a wait, a drag, a popup).
  bool Step();
  // Every line has run (or the script stopped).
  bool Finished() const;
  // Every failure, "script line N: ...", in order; the script stops at the first.
  const std::vector<std::string>& Failures() const;
  bool Passed() const { return failures.empty(); }

  struct Command {
    int line = 0;
    std::string verb;                // click, drag, popup, popup-at, type, key, wait, snapshot, expect
    std::vector<std::string> words;  // after the verb, modifiers and xN removed
    uint16_t modifiers = 0;
    int32_t repeat = 1;
    std::string text;  // type TEXT, expect text/drawn "TEXT"
  };

  // Called by the session and the dialog manager (not by applications).
  void Attach(bool headless);
  void Detach();
  void DialogClosed(DialogRef dialog, int16_t endingItem);
  DialogRef Dialog() const { return dialog; }

 private:
  bool Run(const Command& command);
  std::string SnapshotPath(const Command& command) const;
  bool RunPhase();
  void Click(const Command& command, Point global);
  bool Check(const Command& command, DialogRef target);
  bool CheckAfterClose(const Command& command);
  void Fail(const Command& command, const std::string& message);
  void Stop();
  void ReleaseModifiers();

  std::vector<Command> commands;
  size_t next = 0;
  std::string snapshotFolder = ".";
  std::vector<std::string> failures;
  std::unique_ptr<ScriptInput> input;
  bool headless = true;
  bool stopped = false;
  bool closed = false;
  int16_t endedBy = 0;
  DialogRef dialog = nullptr;
  uint32_t beepsAtStart = 0;
  uint32_t waitUntil = 0;
  bool waiting = false;
  uint16_t heldModifiers = 0;
  // The phases of a drag or popup under way.
  enum class Phase { None, DragMove, DragRelease, PopupChoose };
  Phase phase = Phase::None;
  int phaseStep = 0;
  int phaseLine = 0;
  uint32_t phaseTick = 0;
  Point from{0, 0}, to{0, 0};  // global
  int16_t popupChoice = 0;
};

// The most a script may hold.
constexpr size_t MaxScriptBytes = size_t(1) << 20;

// A script's text, whole: a regular file of at most MaxScriptBytes, or "-" for
// standard input read to its end (at most as much). False with `error`
// ("cannot read the script NAME: REASON") for anything else: a FIFO, a device,
// a folder, a larger text, a failed read.
bool ReadScriptText(const std::string& path, std::string* text, std::string* error);

// Named keys of `key NAME`: return, enter, escape, tab, backspace, delete, left,
// right, up, down, home, end, space, or one character. False when the name is unknown.
bool KeyForName(const std::string& name, uint8_t* character, uint8_t* keyCode);

// Snapshot of a window's framebuffer as PNG.
bool SnapshotWindow(WindowRef window, const std::string& path);

// The texts drawn in the window whose middle lies inside the rectangle (local),
// in drawing order, joined by single spaces. A text drawn on from where the
// previous one ended counts as one; a text is forgotten when an erase covers
// its middle.
std::string DrawnTextIn(WindowRef window, const Rect& rect);

}  // namespace toolbox
