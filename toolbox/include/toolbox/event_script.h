// Scripts of user input for headless runs and tests, one command per line:
//   click ITEM | click H V | drag H V H V | type TEXT | key NAME [cmd] [shift] [option]
//   wait N | snapshot FILE.png | expect value ITEM N | expect text ITEM "TEXT"
//   popup ITEM CHOICE | # comment
// Points are local to the front window; ITEM numbers address the front dialog.
#pragma once

#include <string>
#include <vector>

#include "toolbox/types.h"

namespace toolbox {

class EventScript {
 public:
  // Parses the script; false with `error` ("script line N: ...") on a malformed line.
  bool Parse(const std::string& text, std::string* error);
  bool LoadFile(const std::string& path, std::string* error);
  // Relative snapshot file names are written into this folder.
  void SetSnapshotFolder(const std::string& folder);

  // Runs commands until one has posted input or a wait is under way; false when none are left.
  bool Step();
  // Uses up one tick of the wait under way; false when no wait is under way.
  bool ConsumeWaitTick();
  bool Finished() const;
  // "script line N: expected ... got ..." for every failed expectation or command.
  const std::vector<std::string>& Failures() const;
  bool Passed() const { return failures.empty(); }

  struct Command {
    int line = 0;
    std::string verb;
    std::vector<std::string> words;
    std::string text;  // type TEXT, expect text "TEXT"
  };

 private:
  bool Run(const Command& command);
  void Fail(const Command& command, const std::string& message);

  std::vector<Command> commands;
  size_t next = 0;
  int32_t waitLeft = 0;
  bool popupPending = false;
  int16_t popupChoice = 0;
  int popupLine = 0;
  Point popupDown{0, 0};  // global
  std::string snapshotFolder = ".";
  std::vector<std::string> failures;
};

// Named keys of `key NAME`: return, enter, escape, tab, backspace, delete, left,
// right, up, down, space, or one character. False when the name is unknown.
bool KeyForName(const std::string& name, uint8_t* character, uint8_t* keyCode);

// Snapshot of a window's framebuffer as PNG.
bool SnapshotWindow(WindowRef window, const std::string& path);

}  // namespace toolbox
