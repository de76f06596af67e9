// The registry of subcommands, the shared --bundle option, and the mapping of
// command-line errors to one line and exit code 2.
#include "host/cli/command_registry.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

#include "host/cli/version_text.h"
#include "host/core/resource_location.h"
#include "toolbox/mac_roman.h"
#include "toolbox/terminal_text.h"

namespace lumet::cli {
namespace {

// CommandRegistration objects fill one shared list during static initialization; RunCommandLine
// later turns it into CLI11 subcommands, parses the arguments and calls the chosen command's run
// procedure. Failures travel as exceptions: a run procedure throws CommandError, or a subclass
// with its own exit code, and RunCommandLine turns it into one line on standard error.
// LoadCommandHost joins in by rethrowing a bundle failure as UsageError. A command's exit code
// passes last through CloseStandardOutput, so output that could not be written still turns a
// success into a failure.
struct RegisteredCommand {
  std::string name;
  std::string description;
  SetupProc setup;
  RunProc run;
};

// The function-local static is built on first use, so a registration in another source file finds
// a live list whatever the order of static initialization.
std::vector<RegisteredCommand>& Commands() {
  static std::vector<RegisteredCommand> commands;
  return commands;
}

std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Newlines are flattened before TerminalSafe escapes control characters, so "a\nb\n" prints as "a
// b" rather than with \x0A in it.
int ReportError(const std::string& message, int exitCode) {
  if (!message.empty()) std::fprintf(stderr, "lumet: %s\n", toolbox::TerminalSafe(OneLine(message)).c_str());
  return exitCode;
}

// Flushes and closes standard output, so that no write error goes unseen: one
// line and exit 1 (ENOSPC and the like); a reader that went away (a closed
// pipe) ends the command quietly, as it would end any other.
int CloseStandardOutput(int exitCode) {
  // Cleared so that a stale errno is not reported; if only ferror tells of an earlier failed
  // write, error stays 0 and EIO is named below.
  errno = 0;
  bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
  int error = errno;
  // Closing can fail after a clean flush; its errno counts only when nothing failed before, which
  // keeps the first cause.
  if (std::fclose(stdout) != 0 && !failed) {
    failed = true;
    error = errno;
  }
  // A command that failed has said why in its one line already.
  if (!failed || exitCode != 0) return exitCode;
  if (error == EPIPE) return QuietPipeExit;
  std::fprintf(stderr, "lumet: cannot write standard output: %s\n", std::strerror(error != 0 ? error : EIO));
  return 1;
}

}  // namespace

CommandRegistration::CommandRegistration(const char* name, const char* description, SetupProc setup, RunProc run) {
  Commands().push_back({name, description, setup, run});
}

std::string DefaultBundlePath() {
  const std::string besideExecutable = ExecutableDirectory() + "/Wavelore.bundle";
  const std::string installed = InstalledFilesDirectory() + "/Wavelore.bundle";
  std::error_code error;
  // The error_code overloads answer false instead of throwing. With neither bundle present, the
  // path beside the executable is returned.
  if (!std::filesystem::exists(besideExecutable, error) && std::filesystem::exists(installed, error)) return installed;
  return besideExecutable;
}

void PrintAlerts(Host& host) {
  host.SetAlertSink([](const std::string& text) {
    std::fprintf(stderr, "alert: %s\n", TerminalText(text).c_str());
    std::fflush(stderr);
  });
}

std::unique_ptr<Host> LoadCommandHost(const CommandContext& context, HostSettings settings) {
  auto host = std::make_unique<Host>(settings);
  // Set before Load, so that alerts shown while the bundle loads are printed too.
  PrintAlerts(*host);
  if (const char* checking = std::getenv("LUMET_CHECK_HANDLES"); checking != nullptr && std::string(checking) == "1") {
    host->Heap().SetCheckingMode(true);
  }
  if (host->HostResourceFile() == NoResourceFile) {
    std::fprintf(stderr, "lumet: warning: the host's resource file lumet.rsrc was not found\n");
  }
  try {
    host->Load(context.bundlePath);
  } catch (const BundleError& error) {
    throw UsageError(error.what());
  }
  return host;
}

std::string TerminalText(const std::string& macRoman) { return toolbox::TerminalSafe(::MacRomanToUtf8(macRoman)); }

int RunCommandLine(int argc, char** argv) {
  CLI::App app{"lumet: the Lumet host stand-in; loads the Wavelore bundle and drives it", "lumet"};
  app.require_subcommand(1, 1);
  app.set_version_flag("--version", std::string("lumet ") + VersionText(), "Print lumet's version and exit");

  auto& commands = Commands();
  // Registration order across source files is not fixed; sorting keeps the help and the list of
  // names stable.
  std::sort(commands.begin(), commands.end(),
            [](const RegisteredCommand& a, const RegisteredCommand& b) { return a.name < b.name; });
  CommandContext context{DefaultBundlePath()};
  const char* bundleHelp = "the extension bundle (default: Wavelore.bundle next to lumet, or in ../lib/lumet)";
  app.add_option("--bundle", context.bundlePath, bundleHelp);  // before the command, or after it
  std::vector<std::pair<CLI::App*, RunProc>> subcommands;
  for (const RegisteredCommand& command : commands) {
    CLI::App* sub = app.add_subcommand(command.name, command.description);
    sub->add_option("--bundle", context.bundlePath, bundleHelp);
    command.setup(*sub);
    subcommands.emplace_back(sub, command.run);
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return CloseStandardOutput(app.exit(error));  // --help, --version
    // No command was recognized: "lumet foo" reports "foo is not a command" and the known names. A
    // required option missing inside a chosen command, such as eval's formula, has a parsed
    // subcommand and falls through to the plain message.
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr && app.get_subcommands().empty()) {
      std::string names;
      for (const RegisteredCommand& command : commands) names += (names.empty() ? "" : ", ") + command.name;
      const std::vector<std::string> unknown = app.remaining();
      const std::string what = unknown.empty() ? "give a command" : unknown.front() + " is not a command";
      return ReportError(what + ": " + names + " (lumet --help says what each does)", UsageExit);
    }
    return ReportError(error.what(), UsageExit);
  }

  int exitCode = 0;
  try {
    auto parsed =
        std::find_if(subcommands.begin(), subcommands.end(), [](auto& entry) { return entry.first->parsed(); });
    exitCode = parsed == subcommands.end() ? ReportError("no command given", UsageExit) : parsed->second(context);
  } catch (const CommandError& error) {
    // Must come before the std::exception handler, which would also match CommandError and lose
    // its exit code.
    exitCode = ReportError(error.what(), error.exitCode);
  } catch (const std::exception& error) {
    exitCode = ReportError(error.what(), RunFailedExit);
  }
  return CloseStandardOutput(exitCode);
}

}  // namespace lumet::cli
