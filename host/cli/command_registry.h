// The lumet command's subcommands: each is one file that registers itself with
// a static CommandRegistration, and finds here what every command shares
// (the --bundle option, a loaded host, terminal text).
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/core/host.h"

namespace lumet::cli {

// What the framework parsed for every command.
struct CommandContext {
  std::string bundlePath;  // --bundle, else the bundle next to the executable
};

// The exit codes, one for each kind of failure and the same in every command
// (a run stopped by signal N exits with 128 + N):
constexpr int RunFailedExit = 1;  // a write error, a failed check, a run that fell behind
constexpr int UsageExit = 2;      // bad usage or an unusable input: flags, document, block, script

// A failure a command reports to the user: main prints "lumet: MESSAGE" on
// standard error (nothing for an empty message, control characters escaped)
// and exits with exitCode.
struct CommandError : std::runtime_error {
  explicit CommandError(const std::string& message, int code = RunFailedExit)
      : std::runtime_error(message), exitCode(code) {}
  int exitCode;
};

// Bad usage or an unusable input: exit code 2, nothing done.
struct UsageError : CommandError {
  explicit UsageError(const std::string& message) : CommandError(message, UsageExit) {}
};

// Adds the command's options to its CLI::App (which already has --bundle).
using SetupProc = void (*)(CLI::App& command);
// Runs the command once its options are parsed; answers the exit code.
using RunProc = int (*)(const CommandContext& context);

// static lumet::cli::CommandRegistration infoCommand{"info", "Load the bundle and ...", Setup, Run};
struct CommandRegistration {
  CommandRegistration(const char* name, const char* description, SetupProc setup, RunProc run);
};

// <executable's folder>/Wavelore.bundle (the build tree), else the installed
// one in <executable's folder>/../lib/lumet.
std::string DefaultBundlePath();

// A host with the context's bundle loaded, printing each alert as
// "alert: TEXT" (UTF-8) on standard error as it is shown. LUMET_CHECK_HANDLES=1
// in the environment turns on the heap's checking mode. A bundle that cannot
// be loaded throws CommandError "cannot load bundle PATH: REASON", exit code 2.
std::unique_ptr<Host> LoadCommandHost(const CommandContext& context, HostSettings settings = {});
// Has host print each alert as LoadCommandHost's hosts do.
void PrintAlerts(Host& host);

// The exit code of a command whose standard output was a pipe closed by its
// reader: what a shell shows for a command ended by SIGPIPE.
constexpr int QuietPipeExit = 128 + 13;

// Mac OS Roman text for the terminal, as UTF-8, with control characters shown
// as \xHH instead of sent to the terminal (see toolbox::TerminalSafe for UTF-8).
std::string TerminalText(const std::string& macRoman);

// Runs the command line (main's whole body); standard output is flushed and
// closed at the end, --help's as any other, and a write error on it changes a
// success into exit code 1.
int RunCommandLine(int argc, char** argv);

}  // namespace lumet::cli
