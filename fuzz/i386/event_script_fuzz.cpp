// Fuzzes the event script reader: any text is parsed, alike with a byte-order
// mark before it; a refusal is one line "script line N: ..." naming a line the
// text has; a script that parses is
// played headless into a window for a few hundred events, its snapshots
// caught (never written) and each one's file the one Snapshots() named.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "toolbox/event_script.h"
#include "toolbox/events.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"
#include "toolbox/snapshot_writer.h"
#include "toolbox/text_encoding.h"
#include "toolbox/windows.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::vector<std::string> taken;  // the snapshots' files, as the toolbox was asked to write them

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  toolbox::SetSnapshotWriter([](const toolbox::Framebuffer& frame, const std::string& path, std::string&) {
    Check(frame.width > 0 && frame.height > 0);
    taken.push_back(path);
    return true;
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > toolbox::MaxScriptBytes) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  toolbox::EventScript script;
  std::string error;
  const bool parsed = script.Parse(text, &error);
  if (toolbox::Utf8MarkLength(text) == 0 && toolbox::WideEncodingOf(text).empty()) {
    // A leading byte-order mark changes nothing: the same refusal, the same snapshots.
    toolbox::EventScript marked;
    std::string markedError;
    Check(marked.Parse("\xEF\xBB\xBF" + text, &markedError) == parsed);
    Check(parsed ? marked.Snapshots().size() == script.Snapshots().size() : markedError == error);
  }
  if (!parsed) {
    Check(error.rfind("script line ", 0) == 0 && error.find('\n') == std::string::npos);
    const long line = std::strtol(error.c_str() + 12, nullptr, 10);
    Check(line >= 1 && line <= 1 + long(std::count(text.begin(), text.end(), '\n')));
    Check(script.Snapshots().empty());
    return 0;
  }
  script.SetSnapshotFolder("shots");
  std::vector<std::string> named;
  for (const auto& snapshot : script.Snapshots()) {
    Check(snapshot.path.find('"') == std::string::npos);
    named.push_back(snapshot.path);
  }

  taken.clear();
  toolbox::StartHeadlessSession(&script);
  toolbox::ResetEventState();
  Rect bounds{40, 30, 140, 230};
  WindowRef window = NewCWindow(nullptr, &bounds, nullptr, true, 0, reinterpret_cast<WindowRef>(-1), false, 0);
  SetPortWindowPort(window);
  EventRecord event;
  for (int i = 0; i < 300 && !script.Finished(); ++i) WaitNextEvent(everyEvent, &event, 1, nullptr);
  DisposeWindow(window);
  toolbox::EndSession();
  toolbox::ResetEventState();
  // Every snapshot taken is one the script named, in order.
  Check(taken.size() <= named.size());
  for (size_t i = 0; i < taken.size(); ++i) Check(taken[i] == named[i]);
  return 0;
}
