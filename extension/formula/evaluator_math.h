// The scalar routines of the opcodes (the table in opcode_table.h names one per
// row): the four operations, the rules that are more than one library call
// (power, triangle, pulse, mod, int, sign, signed square root) and the noise
// generator. Shared by both evaluators and the benchmarks' native reference code.
#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "extension/formula/whole_power.h"

namespace formula_math {

constexpr double GeneratorModulus = 2147483647.0;

// Calls a math library function with its argument taken from an SSE register.
// On i386 the argument goes on the stack; copied there straight from memory it
// would be written as two 4-byte halves, which the library's 8-byte load cannot
// forward from, costing a stall on every call. The empty statement is volatile
// so that it stays beside the call: hoisted out of a loop (for an argument
// that does not change) it would leave the argument in memory again.
template <double (*Function)(double)>
inline double CallMath(double x) {
#if defined(__i386__)
  asm volatile("" : "+x"(x));
#endif
  return Function(x);
}

// The same for a function of two arguments.
template <double (*Function)(double, double)>
inline double CallMath(double x, double y) {
#if defined(__i386__)
  asm volatile("" : "+x"(x), "+x"(y));
#endif
  return Function(x, y);
}

// x truncated through a signed 32-bit integer; outside that range (NaN too) the
// result is INT32_MIN, as the processor's own conversion answers.
inline int32_t TruncateToInt32(double x) {
#if defined(__SSE2__)
  return _mm_cvttsd_si32(_mm_set_sd(x));
#else
  if (x >= -2147483648.0 && x < 2147483648.0) return int32_t(x);
  return INT32_MIN;
#endif
}

// x rounded to the nearest integer, halves away from zero, as a 32-bit integer.
inline int32_t RoundToInt32(double x) { return TruncateToInt32(CallMath<::round>(x)); }

// One step of the minimal standard generator, seed := 16807 seed mod (2^31 - 1),
// for a seed from 0 to 2^31 - 2: the product's high part (its multiples of 2^31)
// folds back onto the low part, since 2^31 leaves 1 modulo 2^31 - 1.
inline uint32_t NextRandomInteger(uint32_t seed) {
  const uint64_t product = uint64_t(seed) * 16807u;
  uint32_t remainder = uint32_t(product & 0x7FFFFFFFu) + uint32_t(product >> 31);
  if (remainder >= 2147483647u) remainder -= 2147483647u;
  return remainder;
}

// The seed as the integer the generator works on, when it is one (always, for a
// seed that CompileFormula or the generator produced).
inline bool SeedAsInteger(double seed, uint32_t& integer) {
  const int32_t truncated = TruncateToInt32(seed);
  integer = uint32_t(truncated);
  return truncated >= 0 && double(truncated) == seed && seed < GeneratorModulus;
}

// The same step for any seed, in double precision: exact for integral seeds
// (the product stays below 2^46), defined for every other value.
inline double NextRandom(double seed) {
  uint32_t integer;
  if (SeedAsInteger(seed, integer)) return double(NextRandomInteger(integer));
  const double product = 16807.0 * seed;
  double remainder = product - CallMath<::floor>(product / GeneratorModulus) * GeneratorModulus;
  if (remainder < 0.0) remainder += GeneratorModulus;
  if (remainder >= GeneratorModulus) remainder -= GeneratorModulus;
  return remainder;
}

inline double Add(double a, double b) { return a + b; }
inline double Subtract(double a, double b) { return a - b; }
inline double Multiply(double a, double b) { return a * b; }
inline double Divide(double a, double b) { return a / b; }

// The sign bit cleared or flipped, zeros and NaNs included.
inline double Abs(double x) { return std::fabs(x); }
inline double Negate(double x) { return -x; }

// The exponent as a whole number that WholePower serves, when it is one.
inline bool AsWholeExponent(double exponent, int& whole) {
  whole = TruncateToInt32(exponent);
  return double(whole) == exponent && whole >= SmallestWholeExponent && whole <= LargestWholeExponent;
}

// A positive base takes pow's value, by multiplication where the exponent is a
// small whole number (the same bits, see whole_power.h).
inline double Power(double base, double exponent) {
  if (base > 0.0) {
    int whole;
    if (AsWholeExponent(exponent, whole)) return WholePower(base, whole);
    return CallMath<::pow>(base, exponent);
  }
  if (base < 0.0) {
    const double magnitude = CallMath<::exp>(exponent * CallMath<::log>(-base));
    return (RoundToInt32(exponent) & 1) ? -magnitude : magnitude;
  }
  return base;  // zero or NaN
}

// Γ(x), exact where it is a factorial: for whole x from 1 to 23, (x - 1)! is a
// double exactly (22! included), and the library's approximation can miss it
// by a unit in the last place. Elsewhere the library's value.
inline double Gamma(double x) {
  static constexpr double Factorials[23] = {
      1.0,
      1.0,
      2.0,
      6.0,
      24.0,
      120.0,
      720.0,
      5040.0,
      40320.0,
      362880.0,
      3628800.0,
      39916800.0,
      479001600.0,
      6227020800.0,
      87178291200.0,
      1307674368000.0,
      20922789888000.0,
      355687428096000.0,
      6402373705728000.0,
      121645100408832000.0,
      2432902008176640000.0,
      51090942171709440000.0,
      1124000727777607680000.0,
  };
  if (x >= 1.0 && x <= 23.0) {
    const int32_t whole = int32_t(x);
    if (double(whole) == x) return Factorials[whole - 1];
  }
  return CallMath<::tgamma>(x);
}

inline double SignedSqrt(double x) { return x >= 0.0 ? std::sqrt(x) : -std::sqrt(-x); }

inline double Int(double x) { return double(TruncateToInt32(x)); }

inline double Sign(double x) {
  if (std::fabs(x) < 1e-10) return 0.0;
  return x > 0.0 ? 1.0 : -1.0;
}

inline double Triangle(double x) {
  const double n = x >= 0.0 ? std::trunc(x + 0.5) : -std::trunc(0.5 - x);
  if (CallMath<::fmod>(n, 2.0) != 0.0) return 2.0 * n - 2.0 * x;
  return 2.0 * x - 2.0 * n;
}

inline double Pulse(double phase, double duty) {
  const double phaseFraction = phase - double(TruncateToInt32(phase));
  const double dutyFraction = duty - double(TruncateToInt32(duty));
  return phaseFraction < dutyFraction ? 1.0 : 0.0;
}

inline double Mod(double a, double b) {
  const double quotient = double(TruncateToInt32(a / b));
  return a - quotient * b;
}

// The noises' values from their draws: the sum of 20 centred and scaled to unit
// deviation times the amplitude, and one draw made uniform in (-amplitude, amplitude).
inline double GaussianFromSum(double sum, double amplitude) {
  return (((sum + sum) / GeneratorModulus) - 20.0) * amplitude * 0.387298;
}
inline double UniformFromDraw(double draw, double amplitude) {
  return ((draw / GeneratorModulus) - 0.5) * 2.0 * amplitude;
}

// The noises on the generator's integer state, which a caller making many
// draws keeps as an integer between them.
inline double NoiseFromState(double amplitude, uint32_t& state) {
  if (amplitude <= 0.0) return 0.0;
  double sum = 0.0;
  for (int i = 0; i < 20; ++i) {
    state = NextRandomInteger(state);
    sum += double(state);
  }
  return GaussianFromSum(sum, amplitude);
}

inline double WhiteNoiseFromState(double amplitude, uint32_t& state) {
  if (amplitude <= 0.0) return 0.0;
  state = NextRandomInteger(state);
  return UniformFromDraw(double(state), amplitude);
}

// The noises on the seed as a program stores it, a double. A seed that is no
// state of the generator (only one set from outside) steps in double precision.
inline double Noise(double amplitude, double& seed) {
  uint32_t state;
  if (SeedAsInteger(seed, state)) {
    const double value = NoiseFromState(amplitude, state);
    seed = double(state);
    return value;
  }
  if (amplitude <= 0.0) return 0.0;
  double sum = 0.0;
  for (int i = 0; i < 20; ++i) {
    seed = NextRandom(seed);
    sum += seed;
  }
  return GaussianFromSum(sum, amplitude);
}

inline double WhiteNoise(double amplitude, double& seed) {
  if (amplitude <= 0.0) return 0.0;
  seed = NextRandom(seed);
  return UniformFromDraw(seed, amplitude);
}

// A drawing routine in both forms, as the opcode table lists it.
struct DrawForms {
  double (*seeded)(double amplitude, double& seed);
  double (*fromState)(double amplitude, uint32_t& state);
};
inline constexpr DrawForms NoiseForms{Noise, NoiseFromState};
inline constexpr DrawForms WhiteNoiseForms{WhiteNoise, WhiteNoiseFromState};

}  // namespace formula_math
