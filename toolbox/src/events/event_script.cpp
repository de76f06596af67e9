// Runs event scripts: each command gives the input a person would give, through
// the session's ScriptInput, or checks what the dialog shows, one line at a time.
#include "toolbox/event_script.h"

#include <cstdio>
#include <sstream>

#include "toolbox/clock.h"
#include "toolbox/dialogs.h"
#include "toolbox/events.h"
#include "toolbox/framebuffer.h"
#include "toolbox/menus.h"
#include "toolbox/pascal_text.h"
#include "toolbox/presenter.h"
#include "toolbox/snapshot_writer.h"
#include "toolbox/src/dialogs/dialogs_record.h"
#include "toolbox/src/events/script_input.h"
#include "toolbox/src/system/platform_links.h"
#include "toolbox/system.h"
#include "toolbox/terminal_text.h"
#include "toolbox/text_encoding.h"
#include "toolbox/windows.h"

namespace toolbox {
namespace {

// A drag takes this many moves, one per tick, between the press and the release, so each move
// covers a quarter of the way.
constexpr int DragSteps = 4;

// The one script that gets input at a time. It is not owned here: Detach and the destructor clear
// it, so it does not outlive its script.
EventScript* attachedScript = nullptr;

// The whole word must be a number: "12a" fails because stol uses two of its three characters. stol
// throws on a word without digits or a value too large for long, and both end as false. On failure
// *value is left as it was.
bool ParseNumber(const std::string& word, int32_t* value) {
  if (word.empty()) return false;
  size_t used = 0;
  try {
    long parsed = std::stol(word, &used);
    // The range is that of int16_t, so the later casts to coordinates, item numbers and menu
    // choices lose nothing.
    if (used != word.size() || parsed < -32768 || parsed > 32767) return false;
    *value = int32_t(parsed);
  } catch (...) {
    return false;
  }
  return true;
}

// Each modifier is OR-ed into the set, so several words add up and a repeated one changes nothing.
bool ModifierWord(const std::string& word, uint16_t* modifiers) {
  if (word == "cmd")
    *modifiers |= cmdKey;
  else if (word == "shift")
    *modifiers |= shiftKey;
  else if (word == "option")
    *modifiers |= optionKey;
  else if (word == "control")
    *modifiers |= controlKey;
  else
    return false;
  return true;
}

bool RepeatWord(const std::string& word, int32_t* repeat) {
  return word.size() >= 2 && word[0] == 'x' && ParseNumber(word.substr(1), repeat) && *repeat >= 1;
}

// Exactly count numbers must stand from index from to the end. The size test comes first, so a
// missing or an extra word fails before any is read.
bool AllNumbers(const std::vector<std::string>& words, size_t from, size_t count) {
  if (words.size() != from + count) return false;
  int32_t number = 0;
  for (size_t i = from; i < words.size(); ++i)
    if (!ParseNumber(words[i], &number)) return false;
  return true;
}

// For words CheckShape has already accepted; a word that is no number would give 0.
int32_t Number(const std::string& word) {
  int32_t number = 0;
  ParseNumber(word, &number);
  return number;
}

// Runs while parsing, on the words left after modifiers and counts are taken out. Run and the
// checks index the words without testing them again, so a new verb or form must be validated here
// first.
bool CheckShape(const EventScript::Command& command, std::string* problem) {
  const auto& words = command.words;
  const std::string& verb = command.verb;
  bool takesModifiers = verb == "click" || verb == "drag" || verb == "key";
  bool takesRepeat = verb == "key" || verb == "type" || verb == "click";
  if (command.modifiers != 0 && !takesModifiers) {
    *problem = verb + " takes no modifiers";
    return false;
  }
  // A count of 1 is the same as none given, so "x1" passes with any verb that reaches this test.
  if (command.repeat != 1 && !takesRepeat) {
    *problem = verb + " takes no repeat count";
    return false;
  }
  if (verb == "click") {
    // One number is an item and two are a point; Run tells them apart by the number of words.
    if (AllNumbers(words, 0, 1) || AllNumbers(words, 0, 2)) return true;
    *problem = "click takes an item number or a point H V, modifiers and a count xN";
  } else if (verb == "drag") {
    if (AllNumbers(words, 0, 4)) return true;
    *problem = "drag takes two points H V H V, and modifiers";
  } else if (verb == "popup") {
    if (AllNumbers(words, 0, 2) && Number(words[1]) >= 1) return true;
    *problem = "popup takes an item number and the number of the choice";
  } else if (verb == "popup-at") {
    if (AllNumbers(words, 0, 3) && Number(words[2]) >= 0) return true;
    *problem = "popup-at takes a point H V and the number of the choice (0 to dismiss)";
  } else if (verb == "type") {
    return true;
  } else if (verb == "key") {
    uint8_t character = 0, code = 0;
    // The lookup serves here as a test and its results are dropped; Run looks the key up again
    // when it types it.
    if (words.size() == 1 && KeyForName(words[0], &character, &code)) return true;
    *problem = "key takes a key name, modifiers and a repeat count xN";
  } else if (verb == "wait") {
    if (AllNumbers(words, 0, 1) && Number(words[0]) >= 0) return true;
    *problem = "wait takes a number of ticks";
  } else if (verb == "snapshot") {
    if (words.size() == 1) return true;
    *problem = "snapshot takes a file name";
  } else if (verb == "expect") {
    const std::string what = words.empty() ? "" : words[0];
    // The lone quote in words[2] is the mark Parse leaves where a quoted text stood: expect text 4
    // "Name" arrives as the words text, 4 and ", with Name in command.text. Words after the
    // closing quote would raise the size above 3 and be refused.
    if ((what == "value" && AllNumbers(words, 1, 2)) ||
        ((what == "text" || what == "drawn") && words.size() == 3 && AllNumbers({words[0], words[1]}, 1, 1) &&
         words[2] == "\"") ||
        ((what == "visible" || what == "hidden" || what == "enabled" || what == "disabled" || what == "ended") &&
         AllNumbers(words, 1, 1)) ||
        (what == "selection" && AllNumbers(words, 1, 3)) || (what == "beeps" && AllNumbers(words, 1, 1)))
      return true;
    *problem =
        "expect takes value ITEM N, text ITEM \"TEXT\", drawn ITEM \"TEXT\", visible, hidden, enabled, disabled or "
        "ended ITEM, selection ITEM START END, or beeps N";
  } else {
    *problem = "unknown command \"" + TerminalSafe(verb) + "\"";
  }
  return false;
}

// CheckShape refuses an expect without words, so words[0] exists here.
bool IsEndExpectation(const EventScript::Command& command) {
  return command.verb == "expect" && (command.words[0] == "ended" || command.words[0] == "beeps");
}

// Adds the top left of the front window's content: with the window at top 100, left 50, the local
// point v 20, h 10 becomes v 120, h 60. Without a front window the bounds stay zero and the point
// passes unchanged. Point{-1, -1} lands just outside the content.
Point GlobalOf(Point local) {
  Rect bounds{0, 0, 0, 0};
  if (WindowRef front = FrontWindow()) GetWindowBounds(front, &bounds);
  return Point{int16_t(local.v + bounds.top), int16_t(local.h + bounds.left)};
}

// The middle in local coordinates, rounded by integer division: top 10 and bottom 31 give 20. It
// must go through GlobalOf before it is used as input.
Point ItemCentre(DialogRef dialog, int16_t item) {
  Rect box = GetItemRect(dialog, item);
  return Point{int16_t((box.top + box.bottom) / 2), int16_t((box.left + box.right) / 2)};
}

std::string Quoted(const std::string& roman) { return "\"" + links::RomanToUtf8(roman) + "\""; }

}  // namespace

EventScript* AttachedScript() { return attachedScript; }

// The previous script is detached first, which lets go of its modifiers and its input. Attaching
// the same script again starts its input afresh, and null only detaches.
void AttachScript(EventScript* script, bool headless) {
  if (attachedScript != nullptr && attachedScript != script) attachedScript->Detach();
  attachedScript = script;
  if (script != nullptr) script->Attach(headless);
}

// Names are tried first and are case-sensitive. On failure both outputs are left untouched.
bool KeyForName(const std::string& name, uint8_t* character, uint8_t* keyCode) {
  static const struct {
    const char* name;
    uint8_t character;
  } named[] = {{"return", kReturnCharCode},    {"enter", kEnterCharCode},
               {"escape", kEscapeCharCode},    {"esc", kEscapeCharCode},
               {"tab", kTabCharCode},          {"backspace", kBackspaceCharCode},
               {"delete", kDeleteCharCode},    {"left", kLeftArrowCharCode},
               {"right", kRightArrowCharCode}, {"up", kUpArrowCharCode},
               {"down", kDownArrowCharCode},   {"home", kHomeCharCode},
               {"end", kEndCharCode},          {"space", ' '}};
  for (const auto& key : named)
    if (name == key.name) {
      *character = key.character;
      *keyCode = KeyCodeForCharacter(key.character);
      return true;
    }
  // Anything else must be a single character once in Mac Roman: "é" is two bytes in UTF-8 but one
  // here, so it passes, while "Left" stays four and fails.
  std::string roman = links::Utf8ToRoman(name);
  if (roman.size() != 1) return false;
  *character = uint8_t(roman[0]);
  *keyCode = KeyCodeForCharacter(*character);
  return true;
}

bool SnapshotWindow(WindowRef window, const std::string& path) {
  Framebuffer* frame = GetWindowFramebuffer(window);
  return frame != nullptr && WritePng(*frame, path);
}

EventScript::EventScript() = default;

// Keeps the file's pointer from dangling when a script is destroyed while attached.
EventScript::~EventScript() {
  if (attachedScript == this) attachedScript = nullptr;
}

// All or nothing: the first bad line clears the commands and returns false, so no part of a faulty
// script can run. The state of an earlier run is reset too, and error may be null.
bool EventScript::Parse(const std::string& text, std::string* error) {
  commands.clear();
  failures.clear();
  next = 0, stopped = false, closed = false, endedBy = 0, waiting = false, phase = Phase::None;
  // A script in UTF-16 or UTF-32 would read as lines of NUL bytes; a UTF-8
  // byte-order mark is skipped, as the document reader skips it.
  if (const std::string wide = WideEncodingOf(text); !wide.empty()) {
    if (error != nullptr) *error = "script line 1: the script looks like " + wide + ": it must be UTF-8";
    commands.clear();
    return false;
  }
  // With the mark left in, it would become part of the first line's verb, which would then be
  // unknown.
  std::istringstream lines(text.substr(Utf8MarkLength(text)));
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Blank lines and comments count too, so the numbers in messages match the script as written.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    // A # starts a comment when it is the first visible character of a line; further along it is
    // ordinary text.
    if (first == std::string::npos || line[first] == '#') continue;
    Command command;
    command.line = number;
    size_t verbEnd = line.find_first_of(" \t", first);
    command.verb = line.substr(first, verbEnd == std::string::npos ? std::string::npos : verbEnd - first);
    // A verb with nothing after it, or just blanks, gives the line's size, for which substr
    // returns an empty tail; npos would make it throw.
    size_t rest = verbEnd == std::string::npos ? line.size() : line.find_first_not_of(" \t", verbEnd);
    if (rest == std::string::npos) rest = line.size();
    std::string tail = line.substr(rest);
    std::string afterText;  // words after a quoted text
    size_t open = tail.find('"');
    if (command.verb == "snapshot") {
      // The file name is the one word after the verb, whatever it spells, read
      // here once: quotes are no part of the name.
      std::istringstream words(tail);
      std::string word;
      while (words >> word) command.words.push_back(word);
      // With several words this is skipped and CheckShape reports the wrong count instead.
      if (command.words.size() == 1 && command.words[0].find('"') != std::string::npos) {
        if (error != nullptr)
          *error = "script line " + std::to_string(number) + ": snapshot takes one file name, without quotes";
        commands.clear();
        return false;
      }
      tail.clear();
    } else if (command.verb == "type" && (tail.empty() || tail.front() != '"')) {
      // Unquoted text keeps its trailing blanks, and words such as shift or x3 in it are typed,
      // not obeyed. A repeat count needs the quoted form.
      command.text = tail;  // the text runs to the end of the line
      tail.clear();
    } else if (open != std::string::npos) {
      // The last quote on the line closes the text, so quotes inside it need no escape: type "say
      // "hi"" x2 types say "hi" twice. A single quote is found by both searches, hence the test
      // below.
      size_t close = tail.rfind('"');
      if (close == open) {
        if (error != nullptr) *error = "script line " + std::to_string(number) + ": the quoted text has no closing \"";
        commands.clear();
        return false;
      }
      command.text = tail.substr(open + 1, close - open - 1);
      afterText = tail.substr(close + 1);
      // The quote left in the tail becomes a word of its own, by which CheckShape sees that a text
      // was given, even an empty one. type is checked without it.
      tail = tail.substr(0, open) + (command.verb == "type" ? "" : "\"");
    }
    // The added blank keeps the quote mark and the first word after the text apart, so "ab"x2
    // still yields x2 as a word.
    std::istringstream words(tail + " " + afterText);
    std::string word;
    bool firstWord = true;
    while (words >> word) {
      // The first word of `key` is the key's name, whatever it spells.
      bool isName = command.verb == "key" && firstWord;
      firstWord = false;
      // Modifiers and counts may stand anywhere among the arguments: click shift 5 x2 leaves just
      // the word 5, with shift set and a repeat of 2.
      if (!isName && ModifierWord(word, &command.modifiers)) continue;
      if (!isName && RepeatWord(word, &command.repeat)) continue;
      command.words.push_back(word);
    }
    std::string problem;
    if (!CheckShape(command, &problem)) {
      if (error != nullptr) *error = "script line " + std::to_string(number) + ": " + problem;
      commands.clear();
      return false;
    }
    commands.push_back(command);
  }
  return true;
}

void EventScript::SetSnapshotFolder(const std::string& folder) { snapshotFolder = folder; }

// Tells which files the script would write, and from which lines, without running it.
std::vector<EventScript::Snapshot> EventScript::Snapshots() const {
  std::vector<Snapshot> snapshots;
  for (const Command& command : commands)
    if (command.verb == "snapshot") snapshots.push_back({command.line, SnapshotPath(command)});
  return snapshots;
}

// An absolute name is used as it is, any other is put in the snapshot folder. CheckShape has made
// sure of one word, so front() has a character to read.
std::string EventScript::SnapshotPath(const Command& command) const {
  const std::string& name = command.words[0];
  return name.front() == '/' ? name : snapshotFolder + "/" + name;
}

// next moves past a command before it runs, so reaching the end is not enough: a last drag still
// has its moves and release to make, and a last wait its ticks.
bool EventScript::Finished() const { return stopped || (next >= commands.size() && !waiting && phase == Phase::None); }

const std::vector<std::string>& EventScript::Failures() const { return failures; }

// Beeps are counted from here on. When no dialog is in front yet, dialog stays null and Step picks
// it up later.
void EventScript::Attach(bool isHeadless) {
  headless = isHeadless;
  input = headless ? NewQueueInput() : NewWindowInput();
  beepsAtStart = BeepCount();
  heldModifiers = 0;
  dialog = GetDialogFromWindow(FrontWindow());
}

// The modifiers go first, because letting them go needs the input that is dropped next.
void EventScript::Detach() {
  ReleaseModifiers();
  input.reset();
  if (attachedScript == this) attachedScript = nullptr;
}

// Prints and records the message, then stops the script, so a run normally ends at its first
// failure.
void EventScript::Fail(const Command& command, const std::string& message) {
  // The message quotes texts of the script and the dialog: shown, never obeyed, by a terminal.
  std::string failure = "script line " + std::to_string(command.line) + ": " + TerminalSafe(message);
  std::fprintf(stderr, "%s\n", failure.c_str());
  failures.push_back(failure);
  Stop();
}

// Leaves nothing half done (an open menu, a held button) and cancels the dialog.
void EventScript::Stop() {
  // A second call does nothing, so the dialog is cancelled once.
  if (stopped) return;
  stopped = true;
  waiting = false;
  // The phase tells whether the script holds the button down, so it must be read before it is
  // cleared below. Without a held button, an open menu is closed with Escape.
  if (input != nullptr) {
    // A held button is let go outside the window, so that it hits nothing.
    if (phase == Phase::DragMove || phase == Phase::DragRelease || phase == Phase::PopupChoose)
      input->MouseUp(GlobalOf(Point{-1, -1}), heldModifiers);
    else if (OpenPopupMenu() != nullptr)
      input->TypeKey(kEscapeCharCode, 0);
  }
  phase = Phase::None;
  // Cancels the script's own dialog, not a prompt in front of it. A closed one is left alone, as
  // its record may be gone.
  if (dialog != nullptr && !closed) RequestModalCancel(dialog);
}

void EventScript::ReleaseModifiers() {
  if (heldModifiers == 0) return;
  heldModifiers = 0;
  if (input != nullptr) input->HoldModifiers(0);
}

// True while a phase or a wait is under way or when a command has given input; false when there is
// nothing to do now, because the script has stopped, has no input, has run out of commands, or the
// application is not ready for the next one.
bool EventScript::Step() {
  if (stopped || input == nullptr) return false;
  if (phase != Phase::None) return RunPhase();
  if (waiting) {
    // The signed difference stays right when the tick count wraps: at 0xFFFFFFFE with waitUntil 5
    // it is -7, so the wait goes on.
    if (int32_t(TickCount() - waitUntil) < 0) return true;
    waiting = false;
  }
  // Commands wait for the application's event loop (a tracking loop has ended)
  // and for its pending updates, except inside an open popup menu.
  bool inMenu = OpenPopupMenu() != nullptr;
  // Running on with an update pending would let a snapshot or a drawn check see the window before
  // it is redrawn.
  if (!inMenu && (!PollingAtEventLoop() || NextWindowToUpdate() != nullptr)) return false;
  // Modifiers of the last command stay held until the application is back for more, so its whole
  // handling sees them.
  ReleaseModifiers();
  if (dialog == nullptr && !closed) dialog = GetDialogFromWindow(FrontWindow());
  // Checks, snapshots and zero waits give no input and run on in the same step; the first command
  // that gives some ends it. next moves on before Run, so DialogClosed continues with the line
  // after.
  while (next < commands.size() && !stopped) {
    const Command& command = commands[next++];
    if (Run(command)) return true;
  }
  if (!stopped && headless && dialog != nullptr && !closed && !inMenu) {
    Command last;
    last.line = commands.empty() ? 1 : commands.back().line;
    Fail(last, "script ended with the dialog open");
  }
  return false;
}

bool EventScript::RunPhase() {
  // One phase per tick, as a hand moves: a tracking loop sees every step.
  if (TickCount() == phaseTick) return true;
  // The press set this tick too, so the first move comes at a later tick than the press.
  phaseTick = TickCount();
  switch (phase) {
    case Phase::DragMove: {
      // Multiplying before dividing makes the last step land exactly on the end: from 10 to 50 the
      // moves go to 20, 30, 40 and 50, and a drag of 2 pixels moves by 0, 1, 1 and 2 in all.
      ++phaseStep;
      Point at{int16_t(from.v + (to.v - from.v) * phaseStep / DragSteps),
               int16_t(from.h + (to.h - from.h) * phaseStep / DragSteps)};
      input->MouseMove(at);
      if (phaseStep >= DragSteps) phase = Phase::DragRelease;
      return true;
    }
    case Phase::DragRelease:
      phase = Phase::None;
      input->MouseUp(to, heldModifiers);
      return true;
    case Phase::PopupChoose: {
      Command command;
      // Fail needs just the line, which was kept when the button went down.
      command.line = phaseLine;
      MenuRef menu = OpenPopupMenu();
      // The phase is still PopupChoose here, so the stop that follows the failure lets the held
      // button go.
      if (menu == nullptr) {
        Fail(command, "expected an open popup menu, got none");
        return true;
      }
      phase = Phase::None;
      Point where = GlobalOf(Point{-1, -1});  // outside the menu: dismissed
      // Choice 0 skips the lookup and keeps the outside point; a number the menu has no item for
      // fails with the menu's size.
      if (popupChoice > 0 && !OpenPopupItemPoint(MenuItemIndex(popupChoice), &where)) {
        Fail(command, "expected popup choice " + std::to_string(popupChoice) + ", got a menu of " +
                          std::to_string(CountMenuItems(menu)) + " items");
        return true;
      }
      // Releasing exactly where the menu opened would leave it open; one pixel aside chooses.
      if (where.v == from.v && where.h == from.h) ++where.h;
      input->MouseMove(where);
      input->MouseUp(where, 0);
      return true;
    }
    case Phase::None:
      break;
  }
  return false;
}

// True when the application must first handle what was given or a wait has begun, false when Step
// may go on to the next line at once. Verbs that need no item are handled first, before an item
// number is read from the words.
bool EventScript::Run(const Command& command) {
  const auto& words = command.words;
  const std::string& verb = command.verb;
  if (verb == "wait") {
    waitUntil = TickCount() + uint32_t(Number(words[0]));
    waiting = Number(words[0]) > 0;
    return waiting;
  }
  if (verb == "type") {
    std::string roman = links::Utf8ToRoman(command.text);
    for (int32_t i = 0; i < command.repeat; ++i)
      for (char character : roman) input->TypeKey(uint8_t(character), 0);
    // An empty text types nothing, so there is nothing to wait for.
    return !roman.empty();
  }
  if (verb == "key") {
    uint8_t character = 0, code = 0;
    KeyForName(words[0], &character, &code);
    heldModifiers = command.modifiers;
    if (heldModifiers != 0) input->HoldModifiers(heldModifiers);
    for (int32_t i = 0; i < command.repeat; ++i) input->TypeKey(character, command.modifiers);
    return true;
  }
  if (verb == "snapshot") {
    const std::string path = SnapshotPath(command);
    // Without a front window no capture is tried, so the message below then does not ask
    // SnapshotFailure for a reason.
    if (FrontWindow() == nullptr || !CaptureScreen(path)) {
      // A snapshot that could not be written says why (a full disk, a refused name).
      const std::string& why = SnapshotFailure();
      Fail(command, FrontWindow() == nullptr || why.empty() ? "expected a snapshot in " + path + ", got none" : why);
    }
    return false;
  }
  // The number after ended or beeps is not an item to look up, so these must leave before the item
  // check below.
  if (verb == "expect" && (closed || IsEndExpectation(command))) return CheckAfterClose(command);
  if (verb == "drag") {
    // Scripts give H before V while Point holds v first, so drag 10 20 starts at v 20, h 10.
    from = GlobalOf(Point{int16_t(Number(words[1])), int16_t(Number(words[0]))});
    to = GlobalOf(Point{int16_t(Number(words[3])), int16_t(Number(words[2]))});
    heldModifiers = command.modifiers;
    if (heldModifiers != 0) input->HoldModifiers(heldModifiers);
    input->MouseDown(from, heldModifiers);
    // Only the press happens now; RunPhase makes the moves and the release on later ticks.
    phase = Phase::DragMove, phaseStep = 0, phaseTick = TickCount();
    return true;
  }
  if (verb == "popup-at") {
    from = GlobalOf(Point{int16_t(Number(words[1])), int16_t(Number(words[0]))});
    popupChoice = int16_t(Number(words[2]));
    phaseLine = command.line;
    input->MouseDown(from, 0);
    phase = Phase::PopupChoose, phaseTick = TickCount();
    return true;
  }
  if (verb == "click" && words.size() == 2) {
    Click(command, GlobalOf(Point{int16_t(Number(words[1])), int16_t(Number(words[0]))}));
    return true;
  }
  // The remaining commands address an item of the front dialog (a prompt the
  // script's dialog opened, or the script's dialog itself).
  int16_t item = int16_t(Number(words[verb == "expect" ? 1 : 0]));
  // The front dialog is asked for anew each time, so items of a prompt can be addressed while
  // dialog still names the script's own.
  DialogRef target = GetDialogFromWindow(FrontWindow());
  if (target == nullptr || closed || item < 1 || item > CountDITL(target)) {
    Fail(command,
         "expected item " + std::to_string(item) + " of an open dialog, got " +
             (target == nullptr || closed ? std::string("no dialog") : std::to_string(CountDITL(target)) + " items"));
    return false;
  }
  if (verb == "click") {
    Click(command, GlobalOf(ItemCentre(target, item)));
    return true;
  }
  if (verb == "popup") {
    from = GlobalOf(ItemCentre(target, item));
    popupChoice = int16_t(Number(words[1]));
    phaseLine = command.line;
    input->MouseDown(from, 0);
    phase = Phase::PopupChoose, phaseTick = TickCount();
    return true;
  }
  // The result is not needed: a mismatch has gone through Fail, and Step's loop sees the stop.
  Check(command, target);
  return false;
}

// The presses of one command follow each other at once, well within the double-click time.
void EventScript::Click(const Command& command, Point global) {
  heldModifiers = command.modifiers;
  if (heldModifiers != 0) input->HoldModifiers(heldModifiers);
  // With a repeat of 2 or 3 the presses fall on one point, so EditClick takes them for a double or
  // triple click and selects a word or the line. With Shift held it extends the selection and
  // counts each press as a first one.
  for (int32_t i = 0; i < command.repeat; ++i) {
    input->MouseDown(global, heldModifiers);
    input->MouseUp(global, heldModifiers);
  }
}

bool EventScript::Check(const Command& command, DialogRef target) {
  const auto& words = command.words;
  const std::string& what = words[0];
  int16_t item = int16_t(Number(words[1]));
  std::string itemName = "item " + std::to_string(item);
  if (what == "value") {
    int32_t expected = Number(words[2]);
    ControlRef control = GetItemControl(target, item);
    if (control == nullptr)
      Fail(command, "expected value " + std::to_string(expected) + " of " + itemName + ", got an item without a value");
    else if (GetControlValue(control) != expected)
      Fail(command, "expected value " + std::to_string(expected) + " of " + itemName + ", got " +
                        std::to_string(GetControlValue(control)));
  } else if (what == "text" || what == "drawn") {
    std::string got;
    // text reads what the item holds, drawn what was drawn within its rectangle.
    if (what == "text") {
      Str255 shown;
      GetItemText(target, item, shown);
      got = FromPascal(shown);
    } else {
      got = DrawnTextIn(GetDialogWindow(target), GetItemRect(target, item));
    }
    // The comparison is made in Mac Roman, the encoding of the dialog's texts; Quoted turns both
    // sides back to UTF-8 for the message.
    std::string expected = links::Utf8ToRoman(command.text);
    if (got != expected)
      Fail(command, "expected " + std::string(what == "text" ? "text " : "drawn text ") + Quoted(expected) + " of " +
                        itemName + ", got " + Quoted(got));
  } else if (what == "visible" || what == "hidden") {
    bool visible = IsItemVisible(target, item);
    // One test serves both words: hidden makes the right side false, so it fails when the item is
    // visible.
    if (visible != (what == "visible"))
      Fail(command, "expected " + itemName + " " + what + ", got it " + (visible ? "visible" : "hidden"));
  } else if (what == "enabled" || what == "disabled") {
    ControlRef control = GetItemControl(target, item);
    // An item with a control must be enabled and its control active too; one without a control
    // goes by its own flag.
    bool enabled = IsItemEnabled(target, item) && (control == nullptr || IsControlActive(control));
    if (enabled != (what == "enabled"))
      Fail(command, "expected " + itemName + " " + what + ", got it " + (enabled ? "enabled" : "disabled"));
  } else if (what == "selection") {
    int16_t start = 0, end = 0;
    GetItemSelection(target, item, &start, &end);
    int32_t wantStart = Number(words[2]), wantEnd = Number(words[3]);
    if (start != wantStart || end != wantEnd)
      Fail(command, "expected selection " + std::to_string(wantStart) + " to " + std::to_string(wantEnd) + " of " +
                        itemName + ", got " + std::to_string(start) + " to " + std::to_string(end));
  }
  return Passed();
}

// Serves the end expectations before and after the close, and refuses any other command, even a
// wait, once the dialog is gone.
bool EventScript::CheckAfterClose(const Command& command) {
  const auto& words = command.words;
  if (command.verb != "expect" || !IsEndExpectation(command)) {
    Fail(command, "expected the dialog open, got it closed by item " + std::to_string(endedBy));
    return false;
  }
  int32_t expected = Number(words[1]);
  if (words[0] == "beeps") {
    // Beeps since Attach; the unsigned difference holds even if the counter wraps.
    uint32_t beeps = BeepCount() - beepsAtStart;
    if (beeps != uint32_t(expected))
      Fail(command, "expected " + std::to_string(expected) + " beeps, got " + std::to_string(beeps));
  } else if (!closed) {
    Fail(command, "expected the dialog ended by item " + std::to_string(expected) + ", got it open");
  } else if (endedBy != expected) {
    Fail(command,
         "expected the dialog ended by item " + std::to_string(expected) + ", got item " + std::to_string(endedBy));
  }
  return false;
}

void EventScript::DialogClosed(DialogRef closing, int16_t endingItem) {
  // A prompt closing is ignored, and so is a second report of the same dialog.
  if (closing != dialog || closed) return;
  // Set before the remaining lines are checked, so a failure among them does not ask the closed
  // dialog to cancel.
  closed = true;
  endedBy = endingItem;
  // After a failure the script itself has cancelled the dialog, so the remaining lines are not
  // held against that close.
  if (stopped) return;
  waiting = false;
  phase = Phase::None;
  // The lines after the one that closed the dialog: only end expectations may follow.
  while (next < commands.size() && !stopped) CheckAfterClose(commands[next++]);
}

}  // namespace toolbox
