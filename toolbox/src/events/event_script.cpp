// Runs event scripts: each command posts the input a user would give, waits on
// the test clock, takes a snapshot or checks an item, one line at a time.
#include "toolbox/event_script.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "toolbox/dialogs.h"
#include "toolbox/events.h"
#include "toolbox/framebuffer.h"
#include "toolbox/menus.h"
#include "toolbox/pascal_text.h"
#include "toolbox/src/system/platform_links.h"
#include "toolbox/windows.h"

namespace toolbox {
namespace {

bool ParseNumber(const std::string& word, int32_t* value) {
  if (word.empty()) return false;
  size_t used = 0;
  try {
    long parsed = std::stol(word, &used);
    if (used != word.size() || parsed < -32768 || parsed > 32767) return false;
    *value = int32_t(parsed);
  } catch (...) {
    return false;
  }
  return true;
}

std::string Unquote(std::string text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

bool ModifierWord(const std::string& word, uint16_t* modifiers) {
  if (word == "cmd")
    *modifiers |= cmdKey;
  else if (word == "shift")
    *modifiers |= shiftKey;
  else if (word == "option")
    *modifiers |= optionKey;
  else
    return false;
  return true;
}

// How many words each command takes (not counting modifier words), or -1 for free text.
bool CheckShape(const EventScript::Command& command, std::string* problem) {
  const auto& words = command.words;
  size_t plain = 0;
  uint16_t ignored = 0;
  for (const std::string& word : words)
    if (!ModifierWord(word, &ignored)) ++plain;
  int32_t number = 0;
  auto allNumbers = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
      if (!ParseNumber(words[i], &number)) return false;
    return true;
  };
  const std::string& verb = command.verb;
  if (verb == "click") {
    if ((plain == 1 || plain == 2) && allNumbers(0, plain)) return true;
    *problem = "click takes an item number or a point H V";
  } else if (verb == "drag") {
    if (words.size() == 4 && allNumbers(0, 4)) return true;
    *problem = "drag takes two points H V H V";
  } else if (verb == "type") {
    return true;
  } else if (verb == "key") {
    uint8_t character = 0, code = 0;
    if (plain == 1 && KeyForName(words[0], &character, &code)) return true;
    *problem = "key takes a key name and cmd, shift or option";
  } else if (verb == "wait") {
    if (words.size() == 1 && allNumbers(0, 1) && number >= 0) return true;
    *problem = "wait takes a number of ticks";
  } else if (verb == "snapshot") {
    if (words.size() == 1) return true;
    *problem = "snapshot takes a file name";
  } else if (verb == "expect") {
    if (words.size() == 3 && words[0] == "value" && allNumbers(1, 3)) return true;
    if (words.size() >= 2 && words[0] == "text" && allNumbers(1, 2)) return true;
    *problem = "expect takes value ITEM N or text ITEM \"TEXT\"";
  } else if (verb == "popup") {
    if (words.size() == 2 && allNumbers(0, 2)) return true;
    *problem = "popup takes an item number and the number of the choice";
  } else {
    *problem = "unknown command \"" + verb + "\"";
  }
  return false;
}

DialogRef FrontDialog() { return GetDialogFromWindow(FrontWindow()); }

Point GlobalOf(Point local) {
  Rect bounds{0, 0, 0, 0};
  if (WindowRef front = FrontWindow()) GetWindowBounds(front, &bounds);
  return Point{int16_t(local.v + bounds.top), int16_t(local.h + bounds.left)};
}

Point ItemCentre(DialogRef dialog, int16_t item) {
  Rect box = GetItemRect(dialog, item);
  return Point{int16_t((box.top + box.bottom) / 2), int16_t((box.left + box.right) / 2)};
}

}  // namespace

bool KeyForName(const std::string& name, uint8_t* character, uint8_t* keyCode) {
  static const struct {
    const char* name;
    uint8_t character;
  } named[] = {{"return", kReturnCharCode}, {"enter", kEnterCharCode},    {"escape", kEscapeCharCode},
               {"esc", kEscapeCharCode},    {"tab", kTabCharCode},        {"backspace", kBackspaceCharCode},
               {"delete", kDeleteCharCode}, {"left", kLeftArrowCharCode}, {"right", kRightArrowCharCode},
               {"up", kUpArrowCharCode},    {"down", kDownArrowCharCode}, {"space", ' '}};
  for (const auto& key : named)
    if (name == key.name) {
      *character = key.character;
      *keyCode = KeyCodeForCharacter(key.character);
      return true;
    }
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

bool EventScript::Parse(const std::string& text, std::string* error) {
  commands.clear();
  next = 0, waitLeft = 0, popupPending = false;
  failures.clear();
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    Command command;
    command.line = number;
    std::istringstream words(line.substr(first));
    words >> command.verb;
    if (command.verb == "type") {
      size_t at = line.find("type", first) + 4;
      command.text = Unquote(line.substr(
          line.find_first_not_of(" \t", at) == std::string::npos ? line.size() : line.find_first_not_of(" \t", at)));
    } else {
      std::string word;
      while (words >> word) {
        if (word.front() == '"') {
          // A quoted text runs to the last quote of the line.
          size_t open = line.find('"', first), close = line.rfind('"');
          command.text = close > open ? line.substr(open + 1, close - open - 1) : "";
          command.words.push_back("\"");
          break;
        }
        command.words.push_back(word);
      }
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

bool EventScript::LoadFile(const std::string& path, std::string* error) {
  std::ifstream file(path);
  if (!file) {
    if (error != nullptr) *error = "cannot read the script " + path;
    return false;
  }
  std::stringstream text;
  text << file.rdbuf();
  return Parse(text.str(), error);
}

void EventScript::SetSnapshotFolder(const std::string& folder) { snapshotFolder = folder; }

bool EventScript::Finished() const { return next >= commands.size() && waitLeft == 0 && !popupPending; }

const std::vector<std::string>& EventScript::Failures() const { return failures; }

void EventScript::Fail(const Command& command, const std::string& message) {
  std::string failure = "script line " + std::to_string(command.line) + ": " + message;
  std::fprintf(stderr, "%s\n", failure.c_str());
  failures.push_back(failure);
}

bool EventScript::ConsumeWaitTick() {
  if (waitLeft <= 0) return false;
  --waitLeft;
  return true;
}

bool EventScript::Step() {
  if (popupPending) {
    popupPending = false;
    Command command;
    command.line = popupLine;
    if (OpenPopupMenu() == nullptr) {
      Fail(command, "expected an open popup menu, got none");
    } else {
      Point where{0, 0};
      if (!OpenPopupItemPoint(MenuItemIndex(popupChoice), &where)) {
        Fail(command, "expected popup choice " + std::to_string(popupChoice) + ", got a menu of " +
                          std::to_string(CountMenuItems(OpenPopupMenu())) + " items");
        where = GlobalOf(Point{-1, -1});  // outside the menu: dismissed
      }
      // Releasing exactly where the menu opened would leave it open; one pixel aside chooses.
      if (where.v == popupDown.v && where.h == popupDown.h) ++where.h;
      PostMouseUp(where, 0);
      return true;
    }
  }
  if (waitLeft > 0) return true;
  while (next < commands.size()) {
    const Command& command = commands[next++];
    if (Run(command)) return true;
  }
  return false;
}

bool EventScript::Run(const Command& command) {
  const auto& words = command.words;
  std::vector<int32_t> numbers;
  uint16_t modifiers = 0;
  for (const std::string& word : words) {
    int32_t number = 0;
    if (ModifierWord(word, &modifiers)) continue;
    if (ParseNumber(word, &number)) numbers.push_back(number);
  }
  const std::string& verb = command.verb;
  if (verb == "wait") {
    waitLeft = numbers[0];
    return waitLeft > 0;
  }
  if (verb == "type") {
    std::string roman = links::Utf8ToRoman(command.text);
    for (char character : roman) {
      uint8_t byte = uint8_t(character);
      PostKeyDown(byte, KeyCodeForCharacter(byte), 0);
      PostKeyUp(byte, KeyCodeForCharacter(byte), 0);
    }
    return !roman.empty();
  }
  if (verb == "key") {
    uint8_t character = 0, code = 0;
    KeyForName(words[0], &character, &code);
    if ((modifiers & shiftKey) != 0 && character >= 'a' && character <= 'z') character = uint8_t(character - 32);
    PostKeyDown(character, code, modifiers);
    PostKeyUp(character, code, modifiers);
    return true;
  }
  if (verb == "snapshot") {
    std::string path = words[0].front() == '/' ? words[0] : snapshotFolder + "/" + words[0];
    if (FrontWindow() == nullptr || !SnapshotWindow(FrontWindow(), path))
      Fail(command, "cannot write the snapshot " + path);
    return false;
  }
  if (verb == "drag") {
    PostMouseDown(GlobalOf(Point{int16_t(numbers[1]), int16_t(numbers[0])}), modifiers);
    PostMouseMoved(GlobalOf(Point{int16_t(numbers[3]), int16_t(numbers[2])}));
    PostMouseUp(GlobalOf(Point{int16_t(numbers[3]), int16_t(numbers[2])}), modifiers);
    return true;
  }
  if (verb == "click" && numbers.size() == 2) {
    Point where = GlobalOf(Point{int16_t(numbers[1]), int16_t(numbers[0])});
    PostMouseDown(where, modifiers);
    PostMouseUp(where, modifiers);
    return true;
  }
  // The remaining commands address an item of the front dialog.
  DialogRef dialog = FrontDialog();
  int16_t item = int16_t(numbers[0]);
  if (dialog == nullptr || item < 1 || item > CountDITL(dialog)) {
    Fail(command, "expected item " + std::to_string(item) + " of an open dialog, got " +
                      (dialog == nullptr ? std::string("no dialog") : std::to_string(CountDITL(dialog)) + " items"));
    return false;
  }
  if (verb == "click") {
    Point where = GlobalOf(ItemCentre(dialog, item));
    PostMouseDown(where, modifiers);
    PostMouseUp(where, modifiers);
    return true;
  }
  if (verb == "popup") {
    popupDown = GlobalOf(ItemCentre(dialog, item));
    PostMouseDown(popupDown, 0);
    popupPending = true;
    popupChoice = int16_t(numbers[1]);
    popupLine = command.line;
    return true;
  }
  if (words[0] == "value") {
    ControlRef control = GetItemControl(dialog, item);
    if (control == nullptr)
      Fail(command, "expected value " + std::to_string(numbers[1]) + " of item " + std::to_string(item) +
                        ", got an item without a value");
    else if (GetControlValue(control) != numbers[1])
      Fail(command, "expected value " + std::to_string(numbers[1]) + " of item " + std::to_string(item) + ", got " +
                        std::to_string(GetControlValue(control)));
    return false;
  }
  Str255 shown;
  GetItemText(dialog, item, shown);
  std::string expected = links::Utf8ToRoman(command.text);
  std::string got = FromPascal(shown);
  if (got != expected) {
    std::string gotUtf8 = links::RomanToUtf8(got);
    Fail(command,
         "expected text \"" + command.text + "\" of item " + std::to_string(item) + ", got \"" + gotUtf8 + "\"");
  }
  return false;
}

}  // namespace toolbox
