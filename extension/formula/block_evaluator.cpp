// Evaluation of one program over a run of rows, opcode by opcode across a
// block of rows: the same values, bit for bit, as EvaluateFormula row by row.
//
// Each stack entry is a lane: either one value that holds for every row (a
// constant, or an operation on such values alone, computed once per block) or
// a row of values (t, and whatever depends on t or on a draw). An operation
// makes one pass over its row operands, taking a scalar operand as it stands,
// and computes exactly the bits that row by row evaluation gives in each row.
//
// The four arithmetic operations, abs and unary minus work on two rows at a
// time in SSE2 registers, the same IEEE operation as on one row. A power with a
// small whole exponent that holds for every row is a run of products
// (whole_power.h). The generator's state is an integer for the whole call.
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "extension/formula/evaluator_math.h"
#include "extension/formula/formula_engine.h"
#include "extension/formula/opcode_table.h"
#include "extension/formula/program_layout.h"

namespace {

constexpr int BlockRows = 128;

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
//
// The bottom depth's storage is the caller's output for the block, so the
// formula's last operation writes its values where they are wanted.
struct BlockStack {
  Lane lanes[StackCapacity];
  double* output;
  double rows[StackCapacity][BlockRows];  // rows[0] unused
  double times[BlockRows];
  double* StorageAt(int depth) { return depth == 0 ? output : rows[depth]; }
};

// The program's generator during a call: its integer state while the seed is
// one (always, unless it was set from outside), stored back as the seed at the end.
struct Generator {
  double seed;
  uint32_t state;
  bool integral;
};

Generator LoadGenerator(double seed) {
  Generator generator{seed, 0, false};
  generator.integral = formula_math::SeedAsInteger(seed, generator.state);
  return generator;
}

double StoredSeed(const Generator& generator) { return generator.integral ? double(generator.state) : generator.seed; }

// A draw for every row, from the amplitude of each row or the one amplitude.
template <typename State, double (*Routine)(double, State&)>
void DrawEach(const Lane& amplitude, double* out, int rows, State& state) {
  if (amplitude.row == nullptr) {
    const double a = amplitude.scalar;
    for (int i = 0; i < rows; ++i) out[i] = Routine(a, state);
  } else {
    const double* x = amplitude.row;
    for (int i = 0; i < rows; ++i) out[i] = Routine(x[i], state);
  }
}

// Flattened so the generator's loop is inlined into the rows' loop: a draw is
// too large for the compiler to inline on its own. The state is a local here,
// so it stays in a register from one draw to the next.
template <DrawRoutine Seeded, StateDrawRoutine FromState>
[[gnu::flatten]] void DrawRows(const Lane& amplitude, double* out, int rows, Generator& generator) {
  if (generator.integral) {
    uint32_t state = generator.state;
    DrawEach<uint32_t, FromState>(amplitude, out, rows, state);
    generator.state = state;
  } else {
    double seed = generator.seed;
    DrawEach<double, Seeded>(amplitude, out, rows, seed);
    generator.seed = seed;
  }
}

#if defined(__SSE2__)
// The packed form of an opcode that has one.
template <Opcode Code>
struct Packed {
  static constexpr bool Exists = false;
};
template <>
struct Packed<Opcode::Add> {
  static constexpr bool Exists = true;
  static __m128d Apply(__m128d a, __m128d b) { return _mm_add_pd(a, b); }
};
template <>
struct Packed<Opcode::Subtract> {
  static constexpr bool Exists = true;
  static __m128d Apply(__m128d a, __m128d b) { return _mm_sub_pd(a, b); }
};
template <>
struct Packed<Opcode::Multiply> {
  static constexpr bool Exists = true;
  static __m128d Apply(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }
};
template <>
struct Packed<Opcode::Divide> {
  static constexpr bool Exists = true;
  static __m128d Apply(__m128d a, __m128d b) { return _mm_div_pd(a, b); }
};
// The sign bit cleared or flipped, as abs and unary minus do.
template <>
struct Packed<Opcode::Abs> {
  static constexpr bool Exists = true;
  static __m128d Apply(__m128d x) { return _mm_andnot_pd(_mm_set1_pd(-0.0), x); }
};
template <>
struct Packed<Opcode::Negate> {
  static constexpr bool Exists = true;
  static __m128d Apply(__m128d x) { return _mm_xor_pd(_mm_set1_pd(-0.0), x); }
};

// An operand two rows at a time: a row of values, or one value for every row.
struct RowPairs {
  const double* row;
  __m128d Load(int i) const { return _mm_loadu_pd(row + i); }
  double At(int i) const { return row[i]; }
};
struct SamePair {
  __m128d pair;
  double value;
  __m128d Load(int) const { return pair; }
  double At(int) const { return value; }
};
RowPairs PairsOf(const double* row) { return RowPairs{row}; }
SamePair PairsOf(double value) { return SamePair{_mm_set1_pd(value), value}; }

// Pairs load and store unaligned, since the bottom depth's rows are the
// caller's values; an odd last row is done alone, by the one-row routine.
template <Opcode Code, BinaryRoutine Routine, typename Left, typename Right>
[[gnu::always_inline]] inline void PackedRows(Left left, Right right, double* out, int rows) {
  int i = 0;
#pragma GCC unroll 4
  for (; i + 2 <= rows; i += 2) _mm_storeu_pd(out + i, Packed<Code>::Apply(left.Load(i), right.Load(i)));
  if (i < rows) out[i] = Routine(left.At(i), right.At(i));
}
#endif

template <Opcode Code, UnaryRoutine Routine>
void UnaryLane(Lane& x, double* out, int rows) {
  if (x.row == nullptr) {
    x.scalar = Routine(x.scalar);
    return;
  }
  const double* in = x.row;
  int i = 0;
#if defined(__SSE2__)
  if constexpr (Packed<Code>::Exists) {
    for (; i + 2 <= rows; i += 2) _mm_storeu_pd(out + i, Packed<Code>::Apply(_mm_loadu_pd(in + i)));
  }
#endif
  for (; i < rows; ++i) out[i] = Routine(in[i]);
  x.row = out;
}

// x^n for every row, n a whole exponent that WholePower serves: the base's
// sign decides as in Power, and a positive base takes the products.
template <int N>
void WholePowerRow(const double* in, double* out, int rows) {
  for (int i = 0; i < rows; ++i) {
    const double x = in[i];
    if (x > 0.0) {
      out[i] = static_cast<double>(formula_math::ExtendedWholePower(x, N));
    } else {
      out[i] = formula_math::Power(x, double(N));
    }
  }
}

using PowerRow = void (*)(const double* in, double* out, int rows);

template <int... Offsets>
constexpr std::array<PowerRow, sizeof...(Offsets)> CollectPowerRows(std::integer_sequence<int, Offsets...>) {
  return {WholePowerRow<formula_math::SmallestWholeExponent + Offsets>...};
}

// One row routine for each whole exponent, the smallest first.
constexpr std::array<PowerRow, formula_math::LargestWholeExponent - formula_math::SmallestWholeExponent + 1>
    WholePowerRows = CollectPowerRows(std::make_integer_sequence<int, formula_math::LargestWholeExponent -
                                                                          formula_math::SmallestWholeExponent + 1>());

template <Opcode Code, BinaryRoutine Routine>
void BinaryLane(Lane& a, const Lane& b, double* out, int rows) {
  if (a.row == nullptr && b.row == nullptr) {
    a.scalar = Routine(a.scalar, b.scalar);
    return;
  }
  if constexpr (Code == Opcode::Power) {
    int whole;
    if (a.row != nullptr && b.row == nullptr && formula_math::AsWholeExponent(b.scalar, whole)) {
      WholePowerRows[whole - formula_math::SmallestWholeExponent](a.row, out, rows);
      a.row = out;
      return;
    }
  }
#if defined(__SSE2__)
  if constexpr (Packed<Code>::Exists) {
    if (a.row == nullptr) {
      PackedRows<Code, Routine>(PairsOf(a.scalar), PairsOf(b.row), out, rows);
    } else if (b.row == nullptr) {
      PackedRows<Code, Routine>(PairsOf(a.row), PairsOf(b.scalar), out, rows);
    } else {
      PackedRows<Code, Routine>(PairsOf(a.row), PairsOf(b.row), out, rows);
    }
    a.row = out;
    return;
  }
#endif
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
[[gnu::always_inline]] inline void Step(const uint8_t* code, int& pos, int& depth, int rows, Generator& generator,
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
    UnaryLane<Code, row.unary>(stack.lanes[depth - 1], stack.StorageAt(depth - 1), rows);
  } else if constexpr (row.operation == Operation::Binary) {
    BinaryLane<Code, row.binary>(stack.lanes[depth - 2], stack.lanes[depth - 1], stack.StorageAt(depth - 2), rows);
  } else {
    double* out = stack.StorageAt(depth - 1);
    DrawRows<row.draw, row.stateDraw>(stack.lanes[depth - 1], out, rows, generator);
    stack.lanes[depth - 1].row = out;
  }
  depth += row.stackEffect;
}

// One block of rows; answers the final depth.
int RunBlock(const uint8_t* code, int codeLength, int rows, Generator& generator, BlockStack& stack) {
  int depth = 0;
  for (int pos = 0; pos < codeLength; ++pos) {
    switch (Opcode(code[pos])) {
#define WAVELORE_EVALUATE_OPCODE(name, ...)                       \
  case Opcode::name:                                              \
    Step<Opcode::name>(code, pos, depth, rows, generator, stack); \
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
  int i = 0;
#if defined(__SSE2__)
  const __m128d step = _mm_set1_pd(2.0), factor = _mm_set1_pd(interval);
  for (__m128d numbers = _mm_set_pd(first + 1.0, first); i + 2 <= rows; i += 2) {
    _mm_storeu_pd(times + i, _mm_mul_pd(numbers, factor));
    numbers = _mm_add_pd(numbers, step);
  }
#endif
  for (; i < rows; ++i) times[i] = (first + double(i)) * interval;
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
  Generator generator = LoadGenerator(seed);
  BlockStack stack;
  for (int32_t done = 0; done < count; done += BlockRows) {
    const int rows = count - done < BlockRows ? int(count - done) : BlockRows;
    if (shape.usesTime) FillTimes(stack.times, interval, int64_t(firstRow) + done, rows);
    double* out = values + done;
    stack.output = out;
    const int depth = RunBlock(code, codeLength, rows, generator, stack);
    if (depth == 0) {
      for (int i = 0; i < rows; ++i) out[i] = 0.0;
    } else if (const Lane& top = stack.lanes[depth - 1]; top.row == nullptr) {
      for (int i = 0; i < rows; ++i) out[i] = top.scalar;
    } else if (top.row != out) {
      std::memcpy(out, top.row, size_t(rows) * sizeof(double));
    }
  }
  seed = StoredSeed(generator);
  std::memcpy(block + ProgramSeedOffset, &seed, sizeof seed);
  return shape.finalDepth == 1;
}
