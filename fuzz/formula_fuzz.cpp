// Fuzzes the formula compiler and evaluator: arbitrary bytes as a formula with
// arbitrary separators, then checks the compiler's promises, evaluates, and
// compares the block entry with row-by-row evaluation.
//
// Input: byte 0 the list separator, byte 1 the decimal separator, the rest (up
// to 255 bytes) the formula text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "extension/formula/formula_engine.h"
#include "extension/formula/program_layout.h"
#include "extension/settings/channel_output.h"
#include "extension/support/host_link.h"
#include "fuzz/fuzz_host_services.h"

HostServiceTable* gHostServices = nullptr;

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

int16_t CodeLength(Handle program) {
  int16_t length;
  std::memcpy(&length, *program + ProgramCodeLengthOffset, sizeof length);
  return length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  gHostServices = fuzz_host::HandleServiceTable();
  const uint16_t separators = uint16_t(data[0] | data[1] << 8);
  Str255 text;
  const size_t length = size - 2 > 255 ? 255 : size - 2;
  text[0] = uint8_t(length);
  std::memcpy(text + 1, data + 2, length);

  Handle program = nullptr;
  int16_t position = -1;
  const int16_t error = CompileFormula(*gHostServices, text, separators, &program, &position);
  Check(error >= 0 && error <= 9);
  if (error != 0) {
    Check(program == nullptr);
    Check(position >= 0 && position <= int16_t(length));
    Check(fuzz_host::LiveHandles() == 0);
    return 0;
  }
  Check(program != nullptr && fuzz_host::LockCount(program) == 0);
  const int16_t codeLength = CodeLength(program);
  Check(host::GetHandleSize(program) == codeLength + ProgramHeaderSize);

  // A recompilation over the existing program gives the same code.
  uint8_t code[1024];
  std::memcpy(code, *program + ProgramCodeOffset, codeLength);
  Check(CompileFormula(*gHostServices, text, separators, &program, &position) == 0);
  Check(CodeLength(program) == codeLength);
  Check(std::memcmp(code, *program + ProgramCodeOffset, codeLength) == 0);

  for (double t : {0.0, 0.5, -1.25, 3.0e6, -0.0}) {
    double value;
    // Code from the compiler supplies every operand, and its depth stays far
    // below the stack's limit for texts of this length.
    Check(EvaluateFormula(t, program, &value));
    ChannelSettings channel{};
    channel.program = program;
    channel.scale = 0.9765625;
    ScaleChannelOutput(t, channel);
  }
  // The block entry gives what row-by-row evaluation gives, seed included.
  constexpr int Rows = 70;
  constexpr int32_t FirstRow = -5;
  constexpr double Interval = 0.37;
  double rowValues[Rows], blockValues[Rows];
  const double startSeed = 987654.0;
  std::memcpy(*program + ProgramSeedOffset, &startSeed, sizeof startSeed);
  bool rowAnswer = true;
  for (int i = 0; i < Rows; ++i) rowAnswer = EvaluateFormula(double(FirstRow + i) * Interval, program, &rowValues[i]);
  double rowSeed;
  std::memcpy(&rowSeed, *program + ProgramSeedOffset, sizeof rowSeed);
  std::memcpy(*program + ProgramSeedOffset, &startSeed, sizeof startSeed);
  Check(EvaluateFormulaBlock(program, Interval, FirstRow, Rows, blockValues) == rowAnswer);
  Check(std::memcmp(*program + ProgramSeedOffset, &rowSeed, sizeof rowSeed) == 0);
  for (int i = 0; i < Rows; ++i) {
    Check((std::isnan(rowValues[i]) && std::isnan(blockValues[i])) ||
          std::memcmp(&rowValues[i], &blockValues[i], sizeof(double)) == 0);
  }

  host::DisposeHandle(program);
  Check(fuzz_host::LiveHandles() == 0);
  return 0;
}
