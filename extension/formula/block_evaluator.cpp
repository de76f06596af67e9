// Evaluation of one program over a run of rows, opcode by opcode across a
// block of rows: the same values, bit for bit, as EvaluateFormula row by row.
#include <cmath>
#include <cstring>

#include "extension/formula/evaluator_math.h"
#include "extension/formula/formula_engine.h"
#include "extension/formula/opcode_table.h"
#include "extension/formula/program_layout.h"

namespace {

constexpr int BlockRows = 64;

// Whether running the code opcode by opcode over many rows does exactly what
// running it row by row does: every operand present, no stack overflow, and at
// most one drawing opcode (with two, rows would interleave their draws).
// finalDepth receives the depth at the end, the same for every row.
bool RunsByOpcode(const uint8_t* code, int codeLength, int& finalDepth) {
  int depth = 0;
  int draws = 0;
  for (int pos = 0; pos < codeLength; ++pos) {
    const OpcodeInfo* row = FindOpcode(code[pos]);
    if (row == nullptr) continue;  // no opcode: does nothing
    if (row->operandBytes > 0) {
      if (pos + row->operandBytes >= codeLength) return false;
      pos += row->operandBytes;
    }
    if (depth < row->arity) return false;
    depth += row->stackEffect;
    if (depth > StackCapacity) return false;
    if (row->operation == Operation::Draw) ++draws;
  }
  finalDepth = depth;
  return draws <= 1;
}

template <UnaryRoutine Routine>
void Lanes(double* x, int rows) {
  for (int i = 0; i < rows; ++i) x[i] = Routine(x[i]);
}

template <BinaryRoutine Routine>
void PairLanes(double* a, const double* b, int rows) {
  for (int i = 0; i < rows; ++i) a[i] = Routine(a[i], b[i]);
}

// Flattened so the generator's loop is inlined into the rows' loop: a draw is
// too large for the compiler to inline on its own.
template <DrawRoutine Routine>
[[gnu::flatten]] void DrawLanes(double* x, int rows, double& seed) {
  for (int i = 0; i < rows; ++i) x[i] = Routine(x[i], seed);
}

using BlockStack = double[StackCapacity][BlockRows];

// One opcode across the block's rows; RunsByOpcode has made sure its operands
// are there and its pushes fit.
template <Opcode Code>
[[gnu::always_inline]] inline void Step(const uint8_t* code, int& pos, int& depth, double interval, int64_t firstRow,
                                        int rows, double& seed, BlockStack& stack) {
  constexpr OpcodeInfo row = InfoOf(Code);
  if constexpr (row.operation == Operation::Literal) {
    double value;
    std::memcpy(&value, code + pos + 1, sizeof value);
    pos += row.operandBytes;
    for (int i = 0; i < rows; ++i) stack[depth][i] = value;
  } else if constexpr (row.operation == Operation::Variable) {
    for (int i = 0; i < rows; ++i) stack[depth][i] = double(firstRow + i) * interval;
  } else if constexpr (row.operation == Operation::Unary) {
    Lanes<row.unary>(stack[depth - 1], rows);
  } else if constexpr (row.operation == Operation::Binary) {
    PairLanes<row.binary>(stack[depth - 2], stack[depth - 1], rows);
  } else {
    DrawLanes<row.draw>(stack[depth - 1], rows, seed);
  }
  depth += row.stackEffect;
}

// One block of rows; answers the final depth.
int RunBlock(const uint8_t* code, int codeLength, double interval, int64_t firstRow, int rows, double& seed,
             BlockStack& stack) {
  int depth = 0;
  for (int pos = 0; pos < codeLength; ++pos) {
    switch (Opcode(code[pos])) {
#define WAVELORE_EVALUATE_OPCODE(name, ...)                                      \
  case Opcode::name:                                                             \
    Step<Opcode::name>(code, pos, depth, interval, firstRow, rows, seed, stack); \
    break;
      WAVELORE_FORMULA_OPCODES(WAVELORE_EVALUATE_OPCODE)
#undef WAVELORE_EVALUATE_OPCODE
      default:
        break;  // bytes that are no opcode do nothing
    }
  }
  return depth;
}

}  // namespace

bool EvaluateFormulaBlock(Handle program, double interval, int32_t firstRow, int32_t count, double* values) {
  if (program == nullptr) {
    for (int32_t i = 0; i < count; ++i) values[i] = 0.0;
    return false;
  }
  uint8_t* block = reinterpret_cast<uint8_t*>(*program);
  int16_t codeLength;
  std::memcpy(&codeLength, block + ProgramCodeLengthOffset, sizeof codeLength);
  const uint8_t* code = block + ProgramCodeOffset;
  int finalDepth = 0;
  if (!RunsByOpcode(code, codeLength, finalDepth)) {
    bool ok = true;
    for (int32_t i = 0; i < count; ++i) {
      ok = EvaluateFormula(double(int64_t(firstRow) + i) * interval, program, &values[i]);
    }
    return ok;
  }

  double seed;
  std::memcpy(&seed, block + ProgramSeedOffset, sizeof seed);
  BlockStack stack;
  for (int32_t done = 0; done < count; done += BlockRows) {
    const int rows = count - done < BlockRows ? int(count - done) : BlockRows;
    const int depth = RunBlock(code, codeLength, interval, int64_t(firstRow) + done, rows, seed, stack);
    for (int i = 0; i < rows; ++i) values[done + i] = depth > 0 ? stack[depth - 1][i] : 0.0;
  }
  std::memcpy(block + ProgramSeedOffset, &seed, sizeof seed);
  return finalDepth == 1;
}
