// The lumet command: its subcommands register themselves (cli/command_registry.h).
#include "host/cli/command_registry.h"
#include "host/core/process_start.h"

int main(int argc, char** argv) {
  lumet::SettleProcessStart();
  return lumet::cli::RunCommandLine(argc, argv);
}
