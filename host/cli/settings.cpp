// lumet settings: opens the settings dialog of an instance made from a document,
// in a real window or headless from an event script, and saves what OK stored
// back into the document.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "host/cli/command_registry.h"
#include "host/cli/document_options.h"
#include "host/core/output_set.h"
#include "host/core/program_files.h"
#include "host/core/snapshot_files.h"
#include "host/documents/document.h"
#include "host/settings/settings_host.h"
#include "host/threads/stop_signals.h"
#include "lumet/wire_codes.h"
#include "toolbox/event_script.h"
#include "toolbox/presenter.h"
#include "toolbox/terminal_text.h"

namespace lumet::cli {
namespace {

namespace fs = std::filesystem;

struct Options {
  std::string document;  // -d
  std::optional<int> channels;
  int channel = 1;
  bool command = false;
  std::string events;
  bool headless = false;
  std::string snapshotDir = ".";
};
Options options;

void Setup(CLI::App& command) {
  command.add_option("-d,--document", options.document, "the Lumet document to edit (made on OK when it is new)");
  command.add_option("--channels", options.channels, "Channels the host offers in a new document (default 16)")
      ->check(CLI::Range(1, MaxChannels));
  command.add_option("--channel", options.channel, "The channel to show first (default 1; 0 or less: the last shown)")
      ->check(CLI::Range(-32768, 32767));
  command.add_flag("--command", options.command, "Open through the host's settings command instead of selector 16");
  command.add_option("--events", options.events, "An event script to play into the dialog (- for standard input)");
  command.add_flag("--headless", options.headless, "No window: the script's events go straight to the dialog");
  command.add_option("--snapshot-dir", options.snapshotDir, "Where the script's snapshots are written (default .)");
}

// Refuses a script whose snapshots would overwrite a file the run reads (the
// document, the script, the program's files) or are not regular files: the
// files the parsed script will write, each named as the parser read it.
void CheckSnapshotNames(const toolbox::EventScript& script, const OutputSet& runFiles) {
  for (const toolbox::EventScript::Snapshot& snapshot : script.Snapshots()) {
    try {
      OutputSet check;
      check.AddInputsOf(runFiles);
      check.AddOutput(snapshot.path, "snapshot");
    } catch (const OutputRefused& refused) {
      throw CommandError("script line " + std::to_string(snapshot.line) + ": " + refused.what(), UsageExit);
    }
  }
}

// The script, whole: a regular file of at most 1 MiB, or standard input for "-".
std::string ReadScript(const std::string& path) {
  std::string text, error;
  if (!toolbox::ReadScriptText(path, &text, &error)) throw UsageError("--events: " + error);
  return text;
}

// The document to edit: read when it exists (an unreadable one ends the
// command and is never written), else a new one with the host's defaults.
HostDocument OpenDocument() {
  HostDocument document;
  if (options.channels) document.settings.channelCount = int16_t(*options.channels);
  if (options.document.empty()) return document;
  std::error_code error;
  const bool exists = fs::exists(fs::symlink_status(options.document, error));
  if (!exists) return document;
  if (options.channels) {
    throw CommandError("--channels applies to a new document only: " + options.document + " brings its own", UsageExit);
  }
  try {
    return ReadDocument(options.document);
  } catch (const DocumentError& failure) {
    throw CommandError(failure.what(), UsageExit);
  }
}

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display != nullptr && *display != 0) || (wayland != nullptr && *wayland != 0);
}

void OpenTheDialog(Host& host, Handle instance) {
  if (options.command) {
    MessageBlock message{};
    message.code = uint16_t(MessageCode::SettingsCommand);
    host.DeliverMessage(instance, message);
  } else {
    OpenSettingsBlock block{instance, int16_t(options.channel)};
    host.Call(int16_t(Selector::OpenSettings), &block);
  }
}

int Run(const CommandContext& context) {
  const bool scripted = !options.events.empty();
  if (options.headless && !scripted) throw CommandError("--headless needs --events SCRIPT", UsageExit);
  const bool window = !options.headless && HaveDisplay();
  if (!window && !scripted) throw CommandError("no display: give --events SCRIPT to run headless", UsageExit);

  // Every file the run reads, kept apart from the snapshots and the document it writes.
  OutputSet runFiles;
  try {
    AddProgramFiles(runFiles, context.bundlePath);
    if (scripted && options.events != "-") runFiles.AddInput(options.events, "the script");
    if (!options.document.empty()) runFiles.AddInPlace(options.document, "the document");
  } catch (const OutputRefused& refused) {
    throw CommandError(refused.what(), UsageExit);
  }

  toolbox::EventScript script;
  if (scripted) {
    const std::string text = ReadScript(options.events);
    std::string error;
    if (!script.Parse(text, &error)) throw CommandError(error, UsageExit);
    std::error_code made;
    fs::create_directories(options.snapshotDir, made);
    if (made) {
      throw CommandError("--snapshot-dir: cannot make the folder " + toolbox::TerminalSafe(options.snapshotDir) + ": " +
                             made.message(),
                         UsageExit);
    }
    script.SetSnapshotFolder(options.snapshotDir);
    // Once the folder is there, so that its snapshots meet the rules of a commit.
    CheckSnapshotNames(script, runFiles);
  }
  HostDocument document = OpenDocument();

  std::unique_ptr<Session> session = OpenCommandSession(context, DocumentOptions{}, document.settings);
  Host& host = session->host();
  Handle instance = session->instance();
  SettingsHost& keeper = SettingsHost::Of(host);
  if (document.settingsBlock && !document.settingsBlock->bytes.empty()) {
    try {
      keeper.DeliverBlock(instance, BlockInNativeOrder(host, *document.settingsBlock));
    } catch (const DocumentError& failure) {
      throw CommandError(failure.what(), UsageExit);
    }
  }
  std::optional<std::vector<uint8_t>> stored;
  keeper.SetStoreSink([&stored](const std::vector<uint8_t>& block) { stored = block; });

  SnapshotFiles snapshots(runFiles);
  const std::string shownDocument = toolbox::TerminalSafe(options.document);
  const std::string unchanged = options.document.empty() ? "nothing saved" : shownDocument + " unchanged";
  // A stop signal ends the command at once, the document as it was; it is
  // written only while they are held, so one never leaves it half written.
  StopSignalsExit stopSignals("settings: stopped, " + unchanged + "\n");
  if (window) {
    std::string error;
    if (!toolbox::StartWindowSession("lumet settings", &error, scripted ? &script : nullptr) && !scripted) {
      throw CommandError((error.empty() ? std::string("no display") : error) + ": give --events SCRIPT to run headless",
                         UsageExit);
    }
  } else {
    toolbox::StartHeadlessSession(&script);
  }
  OpenTheDialog(host, instance);
  // A dialog whose window or display went away ended as its close box ends
  // it; the person did not cancel.
  const char* lost = toolbox::CurrentPresenter().Lost();
  const std::string loss = lost != nullptr ? std::string(lost) + " was lost: " + unchanged : std::string();
  toolbox::EndSession();
  if (!loss.empty() && !stored) throw CommandError(loss);

  if (stored) {
    if (options.document.empty()) {
      std::printf("settings: nothing saved (no -d)\n");
    } else {
      document.settingsBlock = StoredBlock{*stored, NativeBlockByteOrder};
      // The host follows the rate the stored settings hold, as it asks the instance after a load.
      InstanceBlock rateQuery{instance};
      document.settings.rateIndex = int16_t(host.Call(int16_t(Selector::GetRateIndex), &rateQuery));
      StopSignalsHeld held;
      try {
        WriteDocument(options.document, document);  // exclusive temporary, fsync, rename
      } catch (const DocumentError& failure) {
        throw CommandError(failure.what());
      }
      // A signal that came meanwhile ends the command once the document is saved.
      StopSignalsExit::SetMessage("settings: stopped, " + shownDocument + " saved\n");
      std::printf("settings: saved %s\n", shownDocument.c_str());
      std::fflush(stdout);
    }
  } else {
    std::printf("settings: cancelled, %s\n", unchanged.c_str());
  }
  std::fflush(stdout);
  if (!scripted) return 0;
  if (!script.Passed()) return 1;  // the script printed its failure
  if (!script.Finished()) {
    std::fprintf(stderr, "lumet: the dialog closed with lines of the script left unrun\n");
    return 1;
  }
  return 0;
}

CommandRegistration settingsCommand{"settings",
                                    "Open the settings dialog in a window, or headless from an event script, "
                                    "and save what OK stores into the document",
                                    Setup, Run};

}  // namespace
}  // namespace lumet::cli
