// The lumet command: its subcommands register themselves (cli/command_registry.h).
#include "host/cli/command_registry.h"

int main(int argc, char** argv) { return lumet::cli::RunCommandLine(argc, argv); }
