// A readable form of a program's code, for tests and diagnostics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The code as its opcodes' names separated by spaces ("t const 2 * sin"), each
// Literal followed by its double (%.17g) when all of its bytes are there, and
// a byte that is no opcode as ?<value>.
std::string DisassembleCode(const uint8_t* code, size_t length);
