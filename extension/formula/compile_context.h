// The compiler's working record for one compilation: the token list and the
// constant table the scanner builds and the code generator consumes, and the
// three stages' entries as compiler.cpp calls them.
#pragma once

#include <cstdint>

#include "extension/formula/char_set.h"
#include "extension/formula/formula_engine.h"
#include "lumet/service_table.h"
#include "toolbox/types.h"

constexpr int MaxTokens = 127;
constexpr int MaxConstants = 63;
constexpr int16_t EmittedPriority = 32767;  // a token already written as code

// Bracket levels: the level outside all brackets, and what each open bracket
// adds (more than the span of the base priorities, so brackets bind tightest).
constexpr int16_t OutermostLevel = 1;
constexpr int16_t BracketLevelStep = 10;

struct Token {
  int16_t kind;           // the opcode it compiles to, or ListSeparatorKind
  int16_t priority;       // base priority + bracket level; EmittedPriority once written
  int16_t position;       // 1-based index of its first character
  int16_t constantIndex;  // for a constant: its 1-based index in the table
};

struct CompileContext {
  const HostServiceTable* services;  // the host's table: the program's handle services
  Handle* program;                   // the caller's variable; released and nulled on failure
  CompileError error;
  int16_t tokenCount;
  Token tokens[MaxTokens + 1];  // numbered 1..MaxTokens
  int16_t level;                // OutermostLevel, BracketLevelStep more per open bracket
  int16_t scanPos;              // 1-based position of the next character
  int16_t constantCount;
  double constants[MaxConstants + 1];  // numbered 1..MaxConstants
  int16_t codeLength;                  // code bytes the tokens will need
  ConstStr255Param text;
  int16_t textLength;
  const uint8_t* separators;  // [0] list separator, [1] decimal separator
  CharSet digits;             // 0 to 9
  CharSet terminators;        // characters that may directly follow a number
  int16_t* errorPosition;
  // Code generation: the locked block's code area and the bytes not yet written.
  uint8_t* code;
  int16_t remaining;
};

// Thrown by FailCompile and caught by CompileFormula, the compiler's one exit.
struct CompileFailure {
  CompileError code;
};

// Releases the caller's program (leaving its variable null), records the code
// and leaves for CompileFormula. The error position is left as last written.
[[noreturn]] void FailCompile(CompileContext& context, CompileError code);

// First stage: the text into tokens and constants, or a failure.
void ScanFormula(CompileContext& context);

// Second stage: emits tokens first..last as postfix code into context.code,
// written backwards from context.remaining, or fails.
void EmitCode(CompileContext& context, int first, int last);
