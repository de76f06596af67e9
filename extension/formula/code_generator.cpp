// The code generator and the compiler's entry: splits the token list at its
// loosest token, writes postfix code backwards into the program, seeds it.
//
// Grammar that results from the priorities (loosest first), all binary
// operators left-associative:
//   sum     := sum (+|-) product | product
//   product := product (*|/) negated | negated
//   negated := - negated | power
//   power   := power ^ operand | operand
//   operand := constant | t | function (arguments) | (sum)
#include <cstring>

#include "extension/formula/compile_context.h"
#include "extension/formula/formula_engine.h"
#include "extension/formula/opcodes.h"
#include "extension/formula/program_layout.h"
#include "lumet/service_table.h"
#include "toolbox/clock.h"
#include "toolbox/memory.h"

namespace {

constexpr uint32_t SeedModulus = 2147483647u;

void WriteByte(CompileContext& context, uint8_t byte) {
  context.remaining -= 1;
  context.code[context.remaining] = byte;
}

void WriteToken(CompileContext& context, const Token& token) {
  if (token.kind == int16_t(Opcode::Constant)) {
    context.remaining -= 8;
    std::memcpy(context.code + context.remaining, &context.constants[token.constantIndex], 8);
  }
  WriteByte(context, uint8_t(token.kind));
}

// The token of lowest priority in first..last (the rightmost among equals),
// skipping emitted ones; 0 when none qualifies.
int ChooseSplit(const CompileContext& context, int first, int last) {
  int split = 0;
  int16_t lowest = EmittedPriority;
  for (int i = first; i <= last; ++i) {
    if (context.tokens[i].priority <= lowest && context.tokens[i].priority < EmittedPriority) {
      lowest = context.tokens[i].priority;
      split = i;
    }
  }
  return split;
}

}  // namespace

void FailCompile(CompileContext& context, int16_t code) {
  if (*context.program != nullptr) {
    lumet::services::DisposeHandle(*context.services, *context.program);
    *context.program = nullptr;
  }
  context.error = code;
  throw CompileFailure{code};
}

void EmitCode(CompileContext& context, int first, int last) {
  const int split = ChooseSplit(context, first, last);
  if (split == 0) FailCompile(context, 4);
  Token& token = context.tokens[split];
  *context.errorPosition = token.position;

  const int16_t kind = token.kind;
  if (kind == int16_t(Opcode::Constant) || kind == int16_t(Opcode::Time)) {
    token.priority = EmittedPriority;
    WriteToken(context, token);
  } else if (kind >= 10 && kind <= 19) {
    WriteToken(context, token);
    token.priority = EmittedPriority;
    if (split == last) FailCompile(context, 4);
    EmitCode(context, split + 1, last);
    *context.errorPosition = token.position;
    if (split == first) FailCompile(context, 4);
    EmitCode(context, first, split - 1);
  } else if (kind >= 20 && kind <= 59) {
    WriteToken(context, token);
    token.priority = EmittedPriority;
    if (split < last) {
      EmitCode(context, split + 1, last);
    } else {
      FailCompile(context, kind == int16_t(Opcode::Negate) ? 4 : 5);
    }
  } else if (kind >= 60 && kind <= 99) {
    WriteToken(context, token);
    token.priority = EmittedPriority;
    if (split == last) FailCompile(context, 5);
    int separator = last + 1;
    for (int j = split + 1; j <= last; ++j) {
      if (context.tokens[j].kind == ListSeparatorKind) {
        separator = j;
        context.tokens[j].priority = EmittedPriority;
        *context.errorPosition = context.tokens[j].position;
        break;
      }
    }
    if (separator >= last) FailCompile(context, 5);
    EmitCode(context, separator + 1, last);
    *context.errorPosition = context.tokens[separator].position;
    EmitCode(context, split + 1, separator);
  } else if (kind == ListSeparatorKind) {
    FailCompile(context, 4);
  } else {
    FailCompile(context, 9);
  }
}

namespace {

void GenerateProgram(CompileContext& context) {
  const int32_t size = context.codeLength + ProgramHeaderSize;
  Handle& program = *context.program;
  if (program == nullptr) {
    program = lumet::services::NewHandle(*context.services, size);
  } else {
    lumet::services::SetHandleSize(*context.services, program, size);
  }
  if (MemError() != noErr || program == nullptr) {
    *context.errorPosition = 1;
    FailCompile(context, 8);
  }

  lumet::services::LockHandle(*context.services, program);
  uint8_t* block = reinterpret_cast<uint8_t*>(*program);
  std::memcpy(block + ProgramCodeLengthOffset, &context.codeLength, sizeof(int16_t));
  context.code = block + ProgramCodeOffset;
  context.remaining = context.codeLength;
  EmitCode(context, 1, context.tokenCount);
  lumet::services::UnlockHandle(*context.services, program);

  if (context.remaining != 0) {
    *context.errorPosition = 1;
    FailCompile(context, 4);
  }

  UnsignedWide now{};
  Microseconds(&now);
  const double seed = double(now.lo % SeedModulus);
  std::memcpy(*program + ProgramSeedOffset, &seed, sizeof seed);
}

}  // namespace

int16_t CompileFormula(const HostServiceTable& services, ConstStr255Param text, uint16_t separators, Handle* program, int16_t* errorPosition) {
  const uint8_t separatorChars[2] = {uint8_t(separators & 0xFF), uint8_t(separators >> 8)};
  CompileContext context;
  context.services = &services;
  context.program = program;
  context.text = text;
  context.separators = separatorChars;
  context.errorPosition = errorPosition;
  try {
    ScanFormula(context);
    GenerateProgram(context);
  } catch (const CompileFailure& failure) {
    return failure.code;
  }
  return 0;
}
