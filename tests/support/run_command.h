// Runs a program as a subprocess and captures its output, for tests of the
// lumet command.
#pragma once

#include <string>
#include <vector>

struct CommandResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;    // standard output
  std::string err;    // standard error
};

// Runs `program` with `arguments`, standard input empty, and waits for it.
// `environment` entries ("NAME=value") are added to the test's environment.
CommandResult RunCommand(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {});

// The built lumet executable with these arguments.
CommandResult RunLumet(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);
