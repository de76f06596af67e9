// The formula program's opcodes: one byte each, in postfix order; Constant is
// followed by its 8-byte double. Token kinds of the scanner use the same values.
#pragma once

#include <cstdint>

// Stack effect: "a b -> r" takes the left operand a below the right operand b.
enum class Opcode : uint8_t {
  Constant = 1,     // [double]  -> c
  Time = 2,         //           -> t
  Add = 10,         // a b -> a + b
  Subtract = 11,    // a b -> a - b
  Multiply = 12,    // a b -> a * b
  Divide = 13,      // a b -> a / b
  Power = 14,       // a b -> a ^ b (sign of a negative base from b's nearest integer)
  Exp = 20,         // x -> e^x
  Ln = 21,          // x -> natural logarithm
  Sin = 22,         // x -> sine
  Cos = 23,         // x -> cosine
  Tan = 24,         // x -> tangent
  Abs = 25,         // x -> x with the sign bit cleared
  Sqrt = 26,        // x -> signed square root
  Atan = 27,        // x -> arc tangent
  Asin = 28,        // x -> arc sine
  Acos = 29,        // x -> arc cosine
  Int = 30,         // x -> x truncated through a 32-bit integer
  Sign = 31,        // x -> 0, 1 or -1 (|x| < 1e-10 counts as 0)
  Triangle = 32,    // x -> triangle wave of period 2, in phase with sin(pi x)
  Negate = 33,      // x -> x with the sign bit flipped
  Noise = 34,       // a -> Gaussian-like noise of deviation a (20 draws)
  WhiteNoise = 35,  // a -> uniform noise in (-a, a) (one draw)
  Log = 40,         // x -> base-10 logarithm
  Cosh = 41,        // x -> hyperbolic cosine
  Sinh = 42,        // x -> hyperbolic sine
  Tanh = 43,        // x -> hyperbolic tangent
  Acosh = 44,       // x -> inverse hyperbolic cosine
  Asinh = 45,       // x -> inverse hyperbolic sine
  Atanh = 46,       // x -> inverse hyperbolic tangent
  Erf = 47,         // x -> error function
  Gamma = 48,       // x -> the gamma function itself
  Pulse = 60,       // phase duty -> 1 while frac(phase) < frac(duty), else 0
  Mod = 61,         // a b -> a - trunc(a / b) * b
};

// Token kind of the list separator; it emits no code.
constexpr int16_t ListSeparatorKind = 100;

// The opcode's name as a disassembly shows it ("const", "t", "+", "sin", ...),
// or null for a byte that is no opcode.
const char* OpcodeName(uint8_t opcode);
