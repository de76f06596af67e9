// The evaluator: one forward pass of a program's postfix code on a stack of
// 50 doubles kept on this frame. Allocates nothing and calls no host service.
#include <cmath>
#include <cstring>

#include "extension/formula/evaluator_math.h"
#include "extension/formula/formula_engine.h"
#include "extension/formula/opcode_table.h"
#include "extension/formula/program_layout.h"

namespace {

// The generator's state lives in the program block; only the noise opcodes
// touch it, so a program without them leaves those bytes as they are.
template <double (*Draw)(double, double&)>
inline double DrawFromProgram(double amplitude, uint8_t* block) {
  // Loaded and stored as one 8-byte value through an SSE register: moved as two
  // 4-byte halves, the next draw's 8-byte load of them could not be forwarded.
  uint8_t(&bytes)[8] = *reinterpret_cast<uint8_t(*)[8]>(block + ProgramSeedOffset);
  double seed;
#if defined(__i386__)
  asm("movsd %1, %0" : "=x"(seed) : "m"(bytes));
#else
  std::memcpy(&seed, bytes, sizeof seed);
#endif
  const double value = Draw(amplitude, seed);
#if defined(__i386__)
  asm("movsd %1, %0" : "=m"(bytes) : "x"(seed));
#else
  std::memcpy(bytes, &seed, sizeof seed);
#endif
  return value;
}

// The left operand of a binary operation, `next`, which the value below it
// replaces.
inline double Pop(double& next, double*& sp) {
  const double left = next;
  next = *--sp;
  return left;
}

// One opcode on the machine of EvaluateFormula below; false when a push would
// overflow the stack. The opcode's row decides at compile time what it does.
template <Opcode Code>
[[gnu::always_inline]] inline bool Step(const uint8_t*& ip, double t, uint8_t* block, double* below, double*& sp,
                                        double& top, double& next) {
  constexpr OpcodeInfo row = InfoOf(Code);
  if constexpr (row.operation == Operation::Literal || row.operation == Operation::Variable) {
    if (sp == below + StackCapacity) return false;
    *sp++ = next;
    next = top;
    if constexpr (row.operation == Operation::Literal) {
      std::memcpy(&top, ip + 1, sizeof(double));
      ip += row.operandBytes;
    } else {
      top = t;
    }
  } else if constexpr (row.operation == Operation::Unary) {
    constexpr UnaryRoutine routine = row.unary;
    top = routine(top);
  } else if constexpr (row.operation == Operation::Binary) {
    constexpr BinaryRoutine routine = row.binary;
    top = routine(Pop(next, sp), top);
  } else {
    top = DrawFromProgram<row.draw>(top, block);
  }
  return true;
}

}  // namespace

bool EvaluateFormula(double t, Handle program, double* result) {
  *result = 0.0;
  if (program == nullptr) return false;

  uint8_t* block = reinterpret_cast<uint8_t*>(*program);
  int16_t codeLength;
  std::memcpy(&codeLength, block + ProgramCodeLengthOffset, sizeof codeLength);
  const uint8_t* ip = block + ProgramCodeOffset;
  const uint8_t* const end = ip + codeLength;

  // The two values on top of the stack are kept in registers, `top` and the
  // one under it in `next`, so an operation never waits for memory; the rest
  // are in `below`, the deepest at below[1]. sp - below counts all values. A
  // push stores the value that leaves `next`, a pop reloads it: neither is on
  // the path from one operation's result to the next one's operand.
  double below[StackCapacity];
  double* sp = below;
  double top = 0.0;
  double next = 0.0;
  for (; ip < end; ++ip) {
    switch (Opcode(*ip)) {
#define WAVELORE_EVALUATE_OPCODE(name, ...)                                    \
  case Opcode::name:                                                           \
    if (!Step<Opcode::name>(ip, t, block, below, sp, top, next)) return false; \
    break;
      WAVELORE_FORMULA_OPCODES(WAVELORE_EVALUATE_OPCODE)
#undef WAVELORE_EVALUATE_OPCODE
      default:
        break;  // bytes that are no opcode do nothing
    }
  }
  const ptrdiff_t depth = sp - below;
  *result = depth > 0 ? top : 0.0;
  return depth == 1;
}
