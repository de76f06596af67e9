// The evaluator: one forward pass of a program's postfix code on a stack of
// 50 doubles kept on this frame. Allocates nothing and calls no host service.
#include <cmath>
#include <cstring>

#include "formula/evaluator_math.h"
#include "formula/formula_engine.h"
#include "formula/opcodes.h"
#include "formula/program_layout.h"

namespace {

constexpr int StackCapacity = 50;

// Calls a math library function with its argument taken from an SSE register.
// On i386 the argument goes on the stack; copied there straight from the
// operand stack it would be written as two 4-byte halves, which the library's
// 8-byte load cannot forward from, costing a stall on every call.
template <double (*Function)(double)>
inline double CallMath(double x) {
#if defined(__i386__)
  asm("" : "+x"(x));
#endif
  return Function(x);
}

}  // namespace

bool EvaluateFormula(double t, Handle program, double* result) {
  using namespace formula_math;
  *result = 0.0;
  if (program == nullptr) return false;

  uint8_t* block = reinterpret_cast<uint8_t*>(*program);
  int16_t codeLength;
  std::memcpy(&codeLength, block + ProgramCodeLengthOffset, sizeof codeLength);
  double seed;
  std::memcpy(&seed, block + ProgramSeedOffset, sizeof seed);
  const uint8_t* code = block + ProgramCodeOffset;

  double stack[StackCapacity + 1];  // numbered 1..StackCapacity
  int depth = 0;
  bool overflow = false;
  for (int pos = 0; pos < codeLength; ++pos) {
    double& top = stack[depth];
    switch (Opcode(code[pos])) {
      case Opcode::Constant:
        if (depth == StackCapacity) { overflow = true; break; }
        std::memcpy(&stack[++depth], code + pos + 1, sizeof(double));
        pos += 8;
        break;
      case Opcode::Time:
        if (depth == StackCapacity) { overflow = true; break; }
        stack[++depth] = t;
        break;
      case Opcode::Add: stack[depth - 1] = stack[depth - 1] + top; --depth; break;
      case Opcode::Subtract: stack[depth - 1] = stack[depth - 1] - top; --depth; break;
      case Opcode::Multiply: stack[depth - 1] = stack[depth - 1] * top; --depth; break;
      case Opcode::Divide: stack[depth - 1] = stack[depth - 1] / top; --depth; break;
      case Opcode::Power: stack[depth - 1] = Power(stack[depth - 1], top); --depth; break;
      case Opcode::Pulse: stack[depth - 1] = Pulse(stack[depth - 1], top); --depth; break;
      case Opcode::Mod: stack[depth - 1] = Mod(stack[depth - 1], top); --depth; break;
      case Opcode::Exp: top = CallMath<::exp>(top); break;
      case Opcode::Ln: top = CallMath<::log>(top); break;
      case Opcode::Sin: top = CallMath<::sin>(top); break;
      case Opcode::Cos: top = CallMath<::cos>(top); break;
      case Opcode::Tan: top = CallMath<::tan>(top); break;
      case Opcode::Abs: top = std::fabs(top); break;
      case Opcode::Sqrt: top = SignedSqrt(top); break;
      case Opcode::Atan: top = CallMath<::atan>(top); break;
      case Opcode::Asin: top = CallMath<::asin>(top); break;
      case Opcode::Acos: top = CallMath<::acos>(top); break;
      case Opcode::Int: top = Int(top); break;
      case Opcode::Sign: top = Sign(top); break;
      case Opcode::Triangle: top = Triangle(top); break;
      case Opcode::Negate: top = -top; break;
      case Opcode::Noise: top = Noise(top, seed); break;
      case Opcode::WhiteNoise: top = WhiteNoise(top, seed); break;
      case Opcode::Log: top = CallMath<::log10>(top); break;
      case Opcode::Cosh: top = CallMath<::cosh>(top); break;
      case Opcode::Sinh: top = CallMath<::sinh>(top); break;
      case Opcode::Tanh: top = CallMath<::tanh>(top); break;
      case Opcode::Acosh: top = CallMath<::acosh>(top); break;
      case Opcode::Asinh: top = CallMath<::asinh>(top); break;
      case Opcode::Atanh: top = CallMath<::atanh>(top); break;
      case Opcode::Erf: top = CallMath<::erf>(top); break;
      case Opcode::Gamma: top = CallMath<::tgamma>(top); break;
      default: break;  // bytes that are no opcode do nothing
    }
    if (overflow) break;
  }
  std::memcpy(block + ProgramSeedOffset, &seed, sizeof seed);
  if (overflow) return false;
  *result = depth > 0 ? stack[depth] : 0.0;
  return depth == 1;
}
