// Whole powers by multiplication: x^n for a whole n from -16 to 16 with the
// same bits as the maths library's pow(x, n), at the cost of a few products.
#pragma once

namespace formula_math {

// The exponents WholePower serves; bench/integer_power_proof.cpp compares it
// with pow for each of them.
constexpr int SmallestWholeExponent = -16;
constexpr int LargestWholeExponent = 16;

// x^n before its one rounding to double, as the library computes a whole power
// on this platform: square and multiply in extended precision, from the lowest
// bit of |n| up, with x inverted first for a negative n. The extended range
// holds every intermediate product of a finite result.
inline long double ExtendedWholePower(double x, int n) {
  long double base = n < 0 ? 1.0L / x : static_cast<long double>(x);
  unsigned bits = n < 0 ? 0u - unsigned(n) : unsigned(n);
  long double result = 1.0L;
  for (;;) {
    if (bits & 1u) result *= base;
    bits >>= 1;
    if (bits == 0) break;
    base *= base;
  }
  return result;
}

// x^n with the bits of pow(x, n), for n from SmallestWholeExponent to
// LargestWholeExponent and every x.
inline double WholePower(double x, int n) { return static_cast<double>(ExtendedWholePower(x, n)); }

}  // namespace formula_math
