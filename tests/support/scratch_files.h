// Scratch file paths for tests, in a folder private to the running process and
// removed at its exit, so concurrent test runs never write each other's files.
#pragma once

#include <string>

// The path of `name` in this process's scratch folder (created on first use).
std::string ScratchPath(const std::string& name);
