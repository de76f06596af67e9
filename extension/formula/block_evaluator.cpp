// Evaluation of one program over a run of rows, opcode by opcode across a
// block of rows: the same values, bit for bit, as EvaluateFormula row by row.
//
// Each stack entry is a lane: either one value that holds for every row (a
// constant, or an operation on such values alone, computed once per block) or
// a row of values (t, and whatever depends on t or on a draw). An operation
// makes one pass over its row operands, taking a scalar operand as it stands,
// and computes exactly the bits that row by row evaluation gives in each row.
#include <cmath>
#include <cstring>

#include "extension/formula/evaluator_math.h"
#include "extension/formula/formula_engine.h"
#include "extension/formula/opcode_table.h"
#include "extension/formula/program_layout.h"

namespace {

constexpr int BlockRows = 64;

// What a pass over the code before the blocks tells about it.
struct CodeShape {
  bool runsByOpcode;  // see Survey
  bool usesTime;      // t appears, so each block needs its row of times
  int finalDepth;     // depth at the end, the same for every row
};

// Whether running the code opcode by opcode over many rows does exactly what
// running it row by row does: every operand present, no stack overflow, and at
// most one drawing opcode (with two, rows would interleave their draws).
CodeShape Survey(const uint8_t* code, int codeLength) {
  CodeShape shape{false, false, 0};
  int depth = 0;
  int draws = 0;
  for (int pos = 0; pos < codeLength; ++pos) {
    const OpcodeInfo* row = FindOpcode(code[pos]);
    if (row == nullptr) continue;  // no opcode: does nothing
    if (row->operandBytes > 0) {
      if (pos + row->operandBytes >= codeLength) return shape;
      pos += row->operandBytes;
    }
    if (depth < row->arity) return shape;
    depth += row->stackEffect;
    if (depth > StackCapacity) return shape;
    if (row->operation == Operation::Draw) ++draws;
    if (row->operation == Operation::Variable) shape.usesTime = true;
  }
  shape.finalDepth = depth;
  shape.runsByOpcode = draws <= 1;
  return shape;
}

// One stack entry across the block: a row of values, or (row null) the one
// value `scalar` of every row.
struct Lane {
  const double* row;
  double scalar;
};

// The block's stack: the lanes, a row of storage for each depth (an operation
// writes its result row into the storage of the depth the result lands on),
// and the block's times, which t lanes point to.
struct BlockStack {
  Lane lanes[StackCapacity];
  double rows[StackCapacity][BlockRows];
  double times[BlockRows];
};

// Flattened so the generator's loop is inlined into the rows' loop: a draw is
// too large for the compiler to inline on its own.
template <DrawRoutine Routine>
[[gnu::flatten]] void DrawRows(const Lane& amplitude, double* out, int rows, double& seed) {
  if (amplitude.row == nullptr) {
    const double a = amplitude.scalar;
    for (int i = 0; i < rows; ++i) out[i] = Routine(a, seed);
  } else {
    const double* x = amplitude.row;
    for (int i = 0; i < rows; ++i) out[i] = Routine(x[i], seed);
  }
}

template <UnaryRoutine Routine>
void UnaryLane(Lane& x, double* out, int rows) {
  if (x.row == nullptr) {
    x.scalar = Routine(x.scalar);
    return;
  }
  const double* in = x.row;
  for (int i = 0; i < rows; ++i) out[i] = Routine(in[i]);
  x.row = out;
}

template <BinaryRoutine Routine>
void BinaryLane(Lane& a, const Lane& b, double* out, int rows) {
  if (a.row == nullptr && b.row == nullptr) {
    a.scalar = Routine(a.scalar, b.scalar);
    return;
  }
  if (a.row == nullptr) {
    const double left = a.scalar;
    const double* right = b.row;
    for (int i = 0; i < rows; ++i) out[i] = Routine(left, right[i]);
  } else if (b.row == nullptr) {
    const double* left = a.row;
    const double right = b.scalar;
    for (int i = 0; i < rows; ++i) out[i] = Routine(left[i], right);
  } else {
    const double* left = a.row;
    const double* right = b.row;
    for (int i = 0; i < rows; ++i) out[i] = Routine(left[i], right[i]);
  }
  a.row = out;
}

// One opcode across the block's rows; Survey has made sure its operands are
// there and its pushes fit.
template <Opcode Code>
[[gnu::always_inline]] inline void Step(const uint8_t* code, int& pos, int& depth, int rows, double& seed,
                                        BlockStack& stack) {
  constexpr OpcodeInfo row = InfoOf(Code);
  if constexpr (row.operation == Operation::Literal) {
    double value;
    std::memcpy(&value, code + pos + 1, sizeof value);
    pos += row.operandBytes;
    stack.lanes[depth] = Lane{nullptr, value};
  } else if constexpr (row.operation == Operation::Variable) {
    stack.lanes[depth] = Lane{stack.times, 0.0};
  } else if constexpr (row.operation == Operation::Unary) {
    UnaryLane<row.unary>(stack.lanes[depth - 1], stack.rows[depth - 1], rows);
  } else if constexpr (row.operation == Operation::Binary) {
    BinaryLane<row.binary>(stack.lanes[depth - 2], stack.lanes[depth - 1], stack.rows[depth - 2], rows);
  } else {
    DrawRows<row.draw>(stack.lanes[depth - 1], stack.rows[depth - 1], rows, seed);
    stack.lanes[depth - 1].row = stack.rows[depth - 1];
  }
  depth += row.stackEffect;
}

// One block of rows; answers the final depth.
int RunBlock(const uint8_t* code, int codeLength, int rows, double& seed, BlockStack& stack) {
  int depth = 0;
  for (int pos = 0; pos < codeLength; ++pos) {
    switch (Opcode(code[pos])) {
#define WAVELORE_EVALUATE_OPCODE(name, ...)                  \
  case Opcode::name:                                         \
    Step<Opcode::name>(code, pos, depth, rows, seed, stack); \
    break;
      WAVELORE_FORMULA_OPCODES(WAVELORE_EVALUATE_OPCODE)
#undef WAVELORE_EVALUATE_OPCODE
      default:
        break;  // bytes that are no opcode do nothing
    }
  }
  return depth;
}

// The times of rows firstRow.. of the block. Both integers are exact in a
// double, and so is their sum: each time is the row number times the interval,
// as the row by row caller computes it.
void FillTimes(double* times, double interval, int64_t firstRow, int rows) {
  const double first = double(firstRow);
  for (int i = 0; i < rows; ++i) times[i] = (first + double(i)) * interval;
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
  const CodeShape shape = Survey(code, codeLength);
  if (!shape.runsByOpcode) {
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
    if (shape.usesTime) FillTimes(stack.times, interval, int64_t(firstRow) + done, rows);
    const int depth = RunBlock(code, codeLength, rows, seed, stack);
    double* out = values + done;
    if (depth == 0) {
      for (int i = 0; i < rows; ++i) out[i] = 0.0;
    } else if (const Lane& top = stack.lanes[depth - 1]; top.row == nullptr) {
      for (int i = 0; i < rows; ++i) out[i] = top.scalar;
    } else {
      std::memcpy(out, top.row, size_t(rows) * sizeof(double));
    }
  }
  std::memcpy(block + ProgramSeedOffset, &seed, sizeof seed);
  return shape.finalDepth == 1;
}
