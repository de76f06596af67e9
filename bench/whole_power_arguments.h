// Arguments for comparing the formula engine's whole powers with the library's
// pow: the kinds of double they are drawn from, and the comparison of results.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace power_proof {

// The kinds of argument, each a share of every 1000 arguments tried.
enum Kind {
  AnyBits,            // any bit pattern: every magnitude, both signs, NaNs and infinities
  FiniteBand,         // x^n finite and nonzero: where the products round
  Edges,              // x^n within a factor of four of overflow, the subnormals, or zero
  Subnormals,         // x itself subnormal
  NearPowersOfTwo,    // a few units in the last place from 2^e
  ShortSignificands,  // an odd integer of 1 to 53 bits: powers exact or close to a tie
  Specials,           // zeros, infinities, NaNs, the extremes and their neighbours
  KindCount
};

inline const char* const KindNames[KindCount] = {"any bits", "finite band",       "edges",  "subnormal x",
                                                 "near 2^k", "short significand", "special"};
inline constexpr int KindShares[KindCount] = {300, 300, 100, 50, 100, 140, 10};

// The kind of the i-th argument: each 1000 arguments hold every kind in its share.
inline Kind KindOf(int64_t i) {
  int slot = int(i % 1000);
  for (int k = 0; k < KindCount; ++k) {
    if (slot < KindShares[k]) return Kind(k);
    slot -= KindShares[k];
  }
  return AnyBits;
}

// splitmix64: every 64-bit output equally likely, and any seed a good start.
struct Generator {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return double(Next() >> 11) * 0x1p-53; }  // [0, 1)
  int Between(int low, int high) { return low + int(Next() % uint64_t(high - low + 1)); }
};

inline double FromBits(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

inline uint64_t ToBits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Binary exponents e for which (2^e)^n lies between the subnormals and the
// overflow, widened by one on each side.
inline void FiniteExponents(int n, int& low, int& high) {
  low = -1074;
  high = 1023;
  if (n >= -1 && n <= 1) return;
  const int magnitude = std::abs(n);
  int from = -1075 / magnitude - 1, to = 1024 / magnitude + 1;
  if (n < 0) {
    const int swapped = from;
    from = -to;
    to = -swapped;
  }
  if (from > low) low = from;
  if (to < high) high = to;
}

inline double WithRandomSign(Generator& random, double x) { return (random.Next() & 1) ? -x : x; }

inline const double SpecialValues[] = {
    0.0,
    INFINITY,
    FromBits(0x7FF8000000000000ull),  // the quiet NaN
    FromBits(0x7FF0000000000001ull),  // a signalling NaN
    FromBits(0x7FFC0000DEADBEEFull),  // a NaN with a payload
    0x1p-1074,                        // smallest subnormal
    0x0.fffffffffffffp-1022,          // largest subnormal
    0x1p-1022,                        // smallest normal
    0x1.fffffffffffffp+1023,          // largest finite
    1.0,
    2.0,
    0.5,
    3.0,
    10.0,
    0.1,
};

// An argument of the given kind for the exponent n.
inline double Argument(Kind kind, int n, Generator& random) {
  switch (kind) {
    case AnyBits:
      return FromBits(random.Next());
    case FiniteBand: {
      int low, high;
      FiniteExponents(n, low, high);
      return WithRandomSign(random, std::ldexp(1.0 + random.Uniform(), random.Between(low, high)));
    }
    case Edges: {
      static constexpr double Thresholds[] = {1024.0, -1022.0, -1074.0, -1075.0};
      const double power = Thresholds[random.Next() % 4] + 4.0 * random.Uniform() - 2.0;
      return WithRandomSign(random, std::exp2(n == 0 ? power : power / n));
    }
    case Subnormals:
      return FromBits((random.Next() & 0x800FFFFFFFFFFFFFull) | (random.Next() & 1));
    case NearPowersOfTwo: {
      const double steps = double(random.Next() % (1u << 20));
      const double x = (random.Next() & 1) ? 1.0 + steps * 0x1p-52 : 1.0 - steps * 0x1p-53;
      return WithRandomSign(random, std::ldexp(x, random.Between(-60, 60)));
    }
    case ShortSignificands: {
      const int width = random.Between(1, 53);
      const uint64_t odd = (random.Next() >> (64 - width)) | 1u | (uint64_t(1) << (width - 1));
      int low, high;
      FiniteExponents(n, low, high);
      return WithRandomSign(random, std::ldexp(double(odd), random.Between(low, high) - (width - 1)));
    }
    case Specials: {
      double x = SpecialValues[random.Next() % (sizeof SpecialValues / sizeof SpecialValues[0])];
      const uint64_t neighbour = random.Next() % 3;
      if (neighbour == 1) x = std::nextafter(x, INFINITY);
      if (neighbour == 2) x = std::nextafter(x, 0.0);
      return WithRandomSign(random, x);
    }
    case KindCount:
      break;
  }
  return 0.0;
}

// The library's pow, its arguments passed through memory the compiler cannot
// see into, so that it neither folds a call nor turns one into a product.
inline double LibraryPower(double x, int n) {
  volatile double base = x;
  volatile double exponent = n;
  return std::pow(base, exponent);
}

// Two results agree when their bits do, or when both are NaN.
inline bool SameResult(double expected, double got) {
  return (std::isnan(expected) && std::isnan(got)) || ToBits(expected) == ToBits(got);
}

}  // namespace power_proof
