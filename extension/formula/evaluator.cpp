// The evaluator: one forward pass of a program's postfix code on a stack of
// 50 doubles kept on this frame. Allocates nothing and calls no host service.
#include <cmath>
#include <cstring>

#include "extension/formula/evaluator_math.h"
#include "extension/formula/formula_engine.h"
#include "extension/formula/opcodes.h"
#include "extension/formula/program_layout.h"

namespace {

constexpr int StackCapacity = 50;

// The generator's state lives in the program block; only the noise opcodes
// touch it, so a program without them leaves those bytes as they are.
template <double (*Draw)(double, double&)>
inline double DrawFromProgram(double amplitude, uint8_t* block) {
  // Loaded and stored as one 8-byte value through an SSE register: moved as two
  // 4-byte halves, the next draw's 8-byte load of them could not be forwarded.
  uint8_t (&bytes)[8] = *reinterpret_cast<uint8_t(*)[8]>(block + ProgramSeedOffset);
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

}  // namespace

bool EvaluateFormula(double t, Handle program, double* result) {
  using namespace formula_math;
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
      case Opcode::Constant: {
        if (sp == below + StackCapacity) return false;
        *sp++ = next;
        next = top;
        std::memcpy(&top, ip + 1, sizeof(double));
        ip += 8;
        break;
      }
      case Opcode::Time:
        if (sp == below + StackCapacity) return false;
        *sp++ = next;
        next = top;
        top = t;
        break;
      case Opcode::Add:
        top = Pop(next, sp) + top;
        break;
      case Opcode::Subtract:
        top = Pop(next, sp) - top;
        break;
      case Opcode::Multiply:
        top = Pop(next, sp) * top;
        break;
      case Opcode::Divide:
        top = Pop(next, sp) / top;
        break;
      case Opcode::Power:
        top = Power(Pop(next, sp), top);
        break;
      case Opcode::Pulse:
        top = Pulse(Pop(next, sp), top);
        break;
      case Opcode::Mod:
        top = Mod(Pop(next, sp), top);
        break;
      case Opcode::Exp:
        top = CallMath<::exp>(top);
        break;
      case Opcode::Ln:
        top = CallMath<::log>(top);
        break;
      case Opcode::Sin:
        top = CallMath<::sin>(top);
        break;
      case Opcode::Cos:
        top = CallMath<::cos>(top);
        break;
      case Opcode::Tan:
        top = CallMath<::tan>(top);
        break;
      case Opcode::Abs:
        top = std::fabs(top);
        break;
      case Opcode::Sqrt:
        top = SignedSqrt(top);
        break;
      case Opcode::Atan:
        top = CallMath<::atan>(top);
        break;
      case Opcode::Asin:
        top = CallMath<::asin>(top);
        break;
      case Opcode::Acos:
        top = CallMath<::acos>(top);
        break;
      case Opcode::Int:
        top = Int(top);
        break;
      case Opcode::Sign:
        top = Sign(top);
        break;
      case Opcode::Triangle:
        top = Triangle(top);
        break;
      case Opcode::Negate:
        top = -top;
        break;
      case Opcode::Noise:
        top = DrawFromProgram<Noise>(top, block);
        break;
      case Opcode::WhiteNoise:
        top = DrawFromProgram<WhiteNoise>(top, block);
        break;
      case Opcode::Log:
        top = CallMath<::log10>(top);
        break;
      case Opcode::Cosh:
        top = CallMath<::cosh>(top);
        break;
      case Opcode::Sinh:
        top = CallMath<::sinh>(top);
        break;
      case Opcode::Tanh:
        top = CallMath<::tanh>(top);
        break;
      case Opcode::Acosh:
        top = CallMath<::acosh>(top);
        break;
      case Opcode::Asinh:
        top = CallMath<::asinh>(top);
        break;
      case Opcode::Atanh:
        top = CallMath<::atanh>(top);
        break;
      case Opcode::Erf:
        top = CallMath<::erf>(top);
        break;
      case Opcode::Gamma:
        top = CallMath<::tgamma>(top);
        break;
      default:
        break;  // bytes that are no opcode do nothing
    }
  }
  const ptrdiff_t depth = sp - below;
  *result = depth > 0 ? top : 0.0;
  return depth == 1;
}
