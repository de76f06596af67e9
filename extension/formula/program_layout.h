// The byte layout of a compiled formula program, shared by the code generator
// (which writes it) and the evaluator (which reads it).
//
//   offset 0   int16   codeLength   number of code bytes
//   offset 2   2 bytes (not written)
//   offset 4   double  seed         state of the program's random generator
//   offset 12  code    codeLength bytes of postfix opcodes; Constant is followed
//                      by its double, unaligned
#pragma once

#include <cstdint>

constexpr int ProgramCodeLengthOffset = 0;
constexpr int ProgramSeedOffset = 4;
constexpr int ProgramCodeOffset = 12;
constexpr int ProgramHeaderSize = 12;
