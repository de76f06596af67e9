// Evaluation of one program over a run of rows, opcode by opcode across a
// block of rows: the same values, bit for bit, as EvaluateFormula row by row.
#include <cmath>
#include <cstring>

#include "extension/formula/evaluator_math.h"
#include "extension/formula/formula_engine.h"
#include "extension/formula/opcodes.h"
#include "extension/formula/program_layout.h"

namespace {

using namespace formula_math;

constexpr int StackCapacity = 50;
constexpr int BlockRows = 64;

bool IsDrawing(uint8_t opcode) { return opcode == uint8_t(Opcode::Noise) || opcode == uint8_t(Opcode::WhiteNoise); }

int StackEffect(uint8_t opcode) {
  switch (Opcode(opcode)) {
    case Opcode::Constant:
    case Opcode::Time:
      return 1;
    case Opcode::Add:
    case Opcode::Subtract:
    case Opcode::Multiply:
    case Opcode::Divide:
    case Opcode::Power:
    case Opcode::Pulse:
    case Opcode::Mod:
      return -1;
    default:
      return 0;
  }
}

// Whether running the code opcode by opcode over many rows does exactly what
// running it row by row does: every operand present, no stack overflow, and at
// most one drawing opcode (with two, rows would interleave their draws).
// finalDepth receives the depth at the end, the same for every row.
bool RunsByOpcode(const uint8_t* code, int codeLength, int& finalDepth) {
  int depth = 0;
  int draws = 0;
  for (int pos = 0; pos < codeLength; ++pos) {
    const uint8_t opcode = code[pos];
    if (opcode == uint8_t(Opcode::Constant)) {
      if (pos + 8 >= codeLength) return false;
      pos += 8;
    }
    if (OpcodeName(opcode) == nullptr) continue;  // no opcode: does nothing
    const int effect = StackEffect(opcode);
    const int operands = effect < 0 ? 2 : effect == 0 ? 1 : 0;
    if (depth < operands) return false;
    depth += effect;
    if (depth > StackCapacity) return false;
    if (IsDrawing(opcode)) ++draws;
  }
  finalDepth = depth;
  return draws <= 1;
}

template <double (*Function)(double)>
void MathLanes(double* x, int rows) {
  for (int i = 0; i < rows; ++i) x[i] = CallMath<Function>(x[i]);
}

template <typename Operation>
void Lanes(double* x, int rows, Operation operation) {
  for (int i = 0; i < rows; ++i) x[i] = operation(x[i]);
}

template <typename Operation>
void PairLanes(double* a, const double* b, int rows, Operation operation) {
  for (int i = 0; i < rows; ++i) a[i] = operation(a[i], b[i]);
}

// One block of rows; answers the final depth.
int RunBlock(const uint8_t* code, int codeLength, double interval, int64_t firstRow, int rows, double& seed,
             double (&stack)[StackCapacity][BlockRows]) {
  int depth = 0;
  for (int pos = 0; pos < codeLength; ++pos) {
    const Opcode opcode = Opcode(code[pos]);
    double* x = depth > 0 ? stack[depth - 1] : nullptr;
    double* a = depth > 1 ? stack[depth - 2] : nullptr;
    switch (opcode) {
      case Opcode::Constant: {
        double value;
        std::memcpy(&value, code + pos + 1, sizeof value);
        pos += 8;
        for (int i = 0; i < rows; ++i) stack[depth][i] = value;
        ++depth;
        break;
      }
      case Opcode::Time:
        for (int i = 0; i < rows; ++i) stack[depth][i] = double(firstRow + i) * interval;
        ++depth;
        break;
      case Opcode::Add:
        PairLanes(a, x, rows, [](double l, double r) { return l + r; });
        --depth;
        break;
      case Opcode::Subtract:
        PairLanes(a, x, rows, [](double l, double r) { return l - r; });
        --depth;
        break;
      case Opcode::Multiply:
        PairLanes(a, x, rows, [](double l, double r) { return l * r; });
        --depth;
        break;
      case Opcode::Divide:
        PairLanes(a, x, rows, [](double l, double r) { return l / r; });
        --depth;
        break;
      case Opcode::Power:
        PairLanes(a, x, rows, Power);
        --depth;
        break;
      case Opcode::Pulse:
        PairLanes(a, x, rows, Pulse);
        --depth;
        break;
      case Opcode::Mod:
        PairLanes(a, x, rows, Mod);
        --depth;
        break;
      case Opcode::Exp:
        MathLanes<::exp>(x, rows);
        break;
      case Opcode::Ln:
        MathLanes<::log>(x, rows);
        break;
      case Opcode::Sin:
        MathLanes<::sin>(x, rows);
        break;
      case Opcode::Cos:
        MathLanes<::cos>(x, rows);
        break;
      case Opcode::Tan:
        MathLanes<::tan>(x, rows);
        break;
      case Opcode::Abs:
        Lanes(x, rows, [](double v) { return std::fabs(v); });
        break;
      case Opcode::Sqrt:
        Lanes(x, rows, SignedSqrt);
        break;
      case Opcode::Atan:
        MathLanes<::atan>(x, rows);
        break;
      case Opcode::Asin:
        MathLanes<::asin>(x, rows);
        break;
      case Opcode::Acos:
        MathLanes<::acos>(x, rows);
        break;
      case Opcode::Int:
        Lanes(x, rows, Int);
        break;
      case Opcode::Sign:
        Lanes(x, rows, Sign);
        break;
      case Opcode::Triangle:
        Lanes(x, rows, Triangle);
        break;
      case Opcode::Negate:
        Lanes(x, rows, [](double v) { return -v; });
        break;
      case Opcode::Noise:
        Lanes(x, rows, [&seed](double v) { return Noise(v, seed); });
        break;
      case Opcode::WhiteNoise:
        Lanes(x, rows, [&seed](double v) { return WhiteNoise(v, seed); });
        break;
      case Opcode::Log:
        MathLanes<::log10>(x, rows);
        break;
      case Opcode::Cosh:
        MathLanes<::cosh>(x, rows);
        break;
      case Opcode::Sinh:
        MathLanes<::sinh>(x, rows);
        break;
      case Opcode::Tanh:
        MathLanes<::tanh>(x, rows);
        break;
      case Opcode::Acosh:
        MathLanes<::acosh>(x, rows);
        break;
      case Opcode::Asinh:
        MathLanes<::asinh>(x, rows);
        break;
      case Opcode::Atanh:
        MathLanes<::atanh>(x, rows);
        break;
      case Opcode::Erf:
        MathLanes<::erf>(x, rows);
        break;
      case Opcode::Gamma:
        MathLanes<::tgamma>(x, rows);
        break;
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
  double stack[StackCapacity][BlockRows];
  for (int32_t done = 0; done < count; done += BlockRows) {
    const int rows = count - done < BlockRows ? int(count - done) : BlockRows;
    const int depth = RunBlock(code, codeLength, interval, int64_t(firstRow) + done, rows, seed, stack);
    for (int i = 0; i < rows; ++i) values[done + i] = depth > 0 ? stack[depth - 1][i] : 0.0;
  }
  std::memcpy(block + ProgramSeedOffset, &seed, sizeof seed);
  return finalDepth == 1;
}
