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

// The generator's state lives in the program block; only the noise opcodes
// touch it, so a program without them leaves those bytes as they are.
template <double (*Draw)(double, double&)>
inline double DrawFromProgram(double amplitude, uint8_t* block) {
  double seed;
  std::memcpy(&seed, block + ProgramSeedOffset, sizeof seed);
  const double value = Draw(amplitude, seed);
  std::memcpy(block + ProgramSeedOffset, &seed, sizeof seed);
  return value;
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

  // The top of the stack is kept in a register and the values under it in
  // `below`, the one just under the top at sp[-1]; sp - below counts all.
  double below[StackCapacity];
  double* sp = below;
  double top = 0.0;
  for (; ip < end; ++ip) {
    switch (Opcode(*ip)) {
      case Opcode::Constant: {
        if (sp == below + StackCapacity) return false;
        *sp++ = top;
        std::memcpy(&top, ip + 1, sizeof(double));
        ip += 8;
        break;
      }
      case Opcode::Time:
        if (sp == below + StackCapacity) return false;
        *sp++ = top;
        top = t;
        break;
      case Opcode::Add:
        top = *--sp + top;
        break;
      case Opcode::Subtract:
        top = *--sp - top;
        break;
      case Opcode::Multiply:
        top = *--sp * top;
        break;
      case Opcode::Divide:
        top = *--sp / top;
        break;
      case Opcode::Power:
        top = Power(*--sp, top);
        break;
      case Opcode::Pulse:
        top = Pulse(*--sp, top);
        break;
      case Opcode::Mod:
        top = Mod(*--sp, top);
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
