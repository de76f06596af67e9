// The compiler's entry and its one exit: the scan, then the program block
// obtained through the host's handle services, code generation into it and a
// fresh seed; any fault releases the program and returns its code.
#include <cstring>

#include "extension/formula/compile_context.h"
#include "extension/formula/formula_engine.h"
#include "extension/formula/program_layout.h"
#include "lumet/service_table.h"
#include "toolbox/clock.h"
#include "toolbox/memory.h"

namespace {

constexpr uint32_t SeedModulus = 2147483647u;

// Creates or resizes the program for the scanned tokens, writes their code
// and seeds the program's generator.
void BuildProgram(CompileContext& context) {
  const int32_t size = context.codeLength + ProgramHeaderSize;
  Handle& program = *context.program;
  if (program == nullptr) {
    program = lumet::services::NewHandle(*context.services, size);
  } else {
    lumet::services::SetHandleSize(*context.services, program, size);
  }
  if (MemError() != noErr || program == nullptr) {
    *context.errorPosition = 1;
    FailCompile(context, CompileError::OutOfMemory);
  }

  // Locked while the code generator writes through a pointer into the block.
  lumet::services::LockHandle(*context.services, program);
  uint8_t* block = reinterpret_cast<uint8_t*>(*program);
  std::memcpy(block + ProgramCodeLengthOffset, &context.codeLength, sizeof(int16_t));
  context.code = block + ProgramCodeOffset;
  context.remaining = context.codeLength;
  EmitCode(context, 1, context.tokenCount);
  lumet::services::UnlockHandle(*context.services, program);

  if (context.remaining != 0) {  // tokens left over, never emitted
    *context.errorPosition = 1;
    FailCompile(context, CompileError::MissingOperand);
  }

  UnsignedWide now{};
  Microseconds(&now);
  const double seed = double(now.lo % SeedModulus);
  std::memcpy(*program + ProgramSeedOffset, &seed, sizeof seed);
}

}  // namespace

void FailCompile(CompileContext& context, CompileError code) {
  if (*context.program != nullptr) {
    lumet::services::DisposeHandle(*context.services, *context.program);
    *context.program = nullptr;
  }
  context.error = code;
  throw CompileFailure{code};
}

int16_t CompileFormula(const HostServiceTable& services, ConstStr255Param text, uint16_t separators, Handle* program,
                       int16_t* errorPosition) {
  const uint8_t separatorChars[2] = {uint8_t(separators & 0xFF), uint8_t(separators >> 8)};
  CompileContext context;
  context.services = &services;
  context.program = program;
  context.text = text;
  context.separators = separatorChars;
  context.errorPosition = errorPosition;
  try {
    ScanFormula(context);
    BuildProgram(context);
  } catch (const CompileFailure& failure) {
    return int16_t(failure.code);
  }
  return int16_t(CompileError::None);
}
