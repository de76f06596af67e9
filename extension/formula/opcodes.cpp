// Names of the opcodes, for disassemblies of formula programs.
// Bytes that are no opcode have no name.
#include "extension/formula/opcodes.h"

// Maps one code byte to a fixed string literal through a single switch, keeping no state, so the
// caller must not free or modify the result and must check it for null before printing.
const char* OpcodeName(uint8_t opcode) {
  // The enum's underlying type is uint8_t, so casting any byte is well defined, even one that
  // matches no enumerator.
  switch (Opcode(opcode)) {
    // Only the opcode byte is named here; a caller walking a program must step over the 8-byte
    // double itself, or its bytes would be taken for opcodes.
    case Opcode::Constant:
      return "const";
    case Opcode::Time:
      return "t";
    case Opcode::Add:
      return "+";
    case Opcode::Subtract:
      return "-";
    case Opcode::Multiply:
      return "*";
    case Opcode::Divide:
      return "/";
    case Opcode::Power:
      return "^";
    case Opcode::Exp:
      return "exp";
    case Opcode::Ln:
      return "ln";
    case Opcode::Sin:
      return "sin";
    case Opcode::Cos:
      return "cos";
    case Opcode::Tan:
      return "tan";
    case Opcode::Abs:
      return "abs";
    case Opcode::Sqrt:
      return "sqrt";
    case Opcode::Atan:
      return "atan";
    case Opcode::Asin:
      return "asin";
    case Opcode::Acos:
      return "acos";
    case Opcode::Int:
      return "int";
    case Opcode::Sign:
      return "sign";
    case Opcode::Triangle:
      return "triangle";
    // Differs from Subtract's "-", so a listing tells the one-operand form from the two-operand
    // one.
    case Opcode::Negate:
      return "neg";
    case Opcode::Noise:
      return "noise";
    case Opcode::WhiteNoise:
      return "wnoise";
    case Opcode::Log:
      return "log";
    case Opcode::Cosh:
      return "cosh";
    case Opcode::Sinh:
      return "sinh";
    case Opcode::Tanh:
      return "tanh";
    case Opcode::Acosh:
      return "acosh";
    case Opcode::Asinh:
      return "asinh";
    case Opcode::Atanh:
      return "atanh";
    case Opcode::Erf:
      return "erf";
    case Opcode::Gamma:
      return "gamma";
    case Opcode::Pulse:
      return "pulse";
    case Opcode::Mod:
      return "mod";
  }
  // Reached by values in the numbering's gaps, such as 0, 3 or 100.
  return nullptr;
}
