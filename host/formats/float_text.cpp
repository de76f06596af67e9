// The shortest text of a float that reads back as the same float.
//
// A float v = m·2^e reads back from every decimal strictly inside the interval
// between the midpoints to its neighbours (and from the midpoints themselves
// when m is even). Scaled by a power of ten so that v has nine or ten digits
// before the point, the interval holds a handful of integers; the shortest
// text is the multiple of the largest power of ten among them, and where
// several multiples share that length, the one nearest v.
//
// All of it is done in doubles, which hold the interval's ends exactly before
// scaling (and after it, for the scales 10^0 to 10^12) and to within about
// 1e-6 otherwise, and in 32-bit integers, which are cheap on i386. Where an
// inexact end or the choice between two candidates lies so close to an
// integer or a half that the rounding could decide it, and for floats of 2^30
// and more, the text comes from std::to_chars instead. Every float's text was
// checked against std::to_chars (bench/float_text_proof.cpp).
#include "host/formats/float_text.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace lumet {

namespace {

constexpr int LeastPower = -30;
// 10^k for k from LeastPower to 53, each the double nearest it.
constexpr double PowersOfTen[] = {1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19,
                                  1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,  1e-8,  1e-7,
                                  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,
                                  1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,  1e14,  1e15,  1e16,  1e17,
                                  1e18,  1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,  1e26,  1e27,  1e28,  1e29,
                                  1e30,  1e31,  1e32,  1e33,  1e34,  1e35,  1e36,  1e37,  1e38,  1e39,  1e40,  1e41,
                                  1e42,  1e43,  1e44,  1e45,  1e46,  1e47,  1e48,  1e49,  1e50,  1e51,  1e52,  1e53};
constexpr int PowerCount = int(sizeof(PowersOfTen) / sizeof(PowersOfTen[0]));

// How near an integer (or a half) a scaled value may come before its rounding
// could be wrong: ten times the largest error of the scaling.
constexpr double Margin = 1e-5;

const char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The float of the given bits, as a double.
double FloatOf(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof(value));
  return double(value);
}

// Whether x (at least 0) is within margin of an integer.
bool NearInteger(double x, double margin) {
  const double fraction = x - double(int32_t(x));
  return fraction < margin || fraction > 1.0 - margin;
}

// Writes the count decimal digits of n at out, the last digits first.
void WriteDigits(uint32_t n, int count, char* out) {
  char* end = out + count;
  while (n >= 100) {
    end -= 2;
    std::memcpy(end, DigitPairs + 2 * (n % 100), 2);
    n /= 100;
  }
  if (n >= 10) {
    std::memcpy(end - 2, DigitPairs + 2 * n, 2);
  } else {
    end[-1] = char('0' + n);
  }
}

// Writes the count digits of n, the first of them having decimal exponent x,
// as %g would with enough precision: fixed for -4 <= x < 6, else scientific.
// Constant texts go in blocks of up to 8 characters, beyond the text's end.
char* Place(uint32_t n, int count, int x, char* out) {
  if (x < -4 || x >= 6) {
    // d.ddd: the digits one place on, then the first moved before the point.
    WriteDigits(n, count, out + 1);
    out[0] = out[1];
    out[1] = '.';
    out += count > 1 ? count + 1 : 1;
    out[0] = 'e';
    out[1] = x < 0 ? '-' : '+';
    std::memcpy(out + 2, DigitPairs + 2 * (x < 0 ? -x : x), 2);
    return out + 4;
  }
  if (x < 0) {
    std::memcpy(out, "0.000000", 8);
    WriteDigits(n, count, out + 1 - x);
    return out + 1 - x + count;
  }
  if (count <= x + 1) {
    WriteDigits(n, count, out);
    std::memcpy(out + count, "000000", 6);
    return out + x + 1;
  }
  // The whole part's digits moved one place back to make room for the point.
  WriteDigits(n, count, out + 1);
  for (int i = 0; i <= x; ++i) out[i] = out[i + 1];
  out[x + 1] = '.';
  return out + count + 1;
}

char* ByLibrary(float value, char* out) {
  return std::to_chars(out, out + MaxFloatTextLength, value, std::chars_format::general).ptr;
}

// The text with the given margin; inlined into each caller, so that
// ShortestFloatText's margin is a constant.
[[gnu::always_inline]] inline char* Shortest(float value, char* out, double margin) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  const uint32_t exponentBits = (bits >> 23) & 0xFF;
  const uint32_t fraction = bits & 0x7FFFFF;
  if (exponentBits == 0xFF) return ByLibrary(value, out);
  char* const start = out;
  *out = '-';
  out += bits >> 31;
  if (exponentBits == 0 && fraction == 0) {
    *out++ = '0';
    return out;
  }

  // The midpoints to v's neighbours, which are v's bits ± 1: each the exact
  // sum of two floats, halved (the upper one infinite above the largest float).
  const uint32_t magnitude = bits & 0x7FFFFFFF;
  const double v = FloatOf(magnitude);
  const double up = FloatOf(magnitude + 1);
  const double down = FloatOf(magnitude - 1);

  // 10^k so that v·10^k lies in [10^8, 2·10^9): k = 8 − floor(log10 2^top),
  // with 78913 / 2^18 a little under log10 2.
  const int top = exponentBits != 0 ? int(exponentBits) - 127 : -118 - __builtin_clz(fraction);
  const int k = 8 - ((top * 78913) >> 18);
  const int power = k - LeastPower;
  if (power < 0 || power >= PowerCount) return ByLibrary(value, start);
  const double scale = PowersOfTen[power];
  const double low = (v + down) * (0.5 * scale);
  const double high = (v + up) * (0.5 * scale);
  if (!(high < 2147483648.0)) return ByLibrary(value, start);

  // Candidates are the integers in (floor, ceiling]. For 0 <= k <= 12 the
  // ends, (2m ± 1)·2^(e−1)·10^k, fit a double and are exact: an end that is
  // an integer is one of them when m is even. Otherwise an end next to an
  // integer may have been rounded across it.
  const int32_t lowWhole = int32_t(low);
  const int32_t highWhole = int32_t(high);
  uint32_t floor = uint32_t(lowWhole);
  uint32_t ceiling = uint32_t(highWhole);
  const bool exact = k >= 0 && k <= 12;
  if (exact) {
    const bool even = (bits & 1) == 0;
    if (even && low == double(lowWhole)) --floor;
    if (!even && high == double(highWhole)) --ceiling;
  } else if (NearInteger(low, margin) || NearInteger(high, margin)) {
    return ByLibrary(value, start);
  }

  // Drop digits while a multiple of ten is among the candidates. Every
  // candidate has as many digits as the ceiling: a power of ten between two
  // of them would be a multiple of ten.
  int count = ceiling >= 1000000000 ? 10 : 9;
  int dropped = 0;
  while (ceiling / 10 > floor / 10) {
    ceiling /= 10;
    floor /= 10;
    ++dropped;
    --count;
  }
  // Of several candidates the one nearest v; where v lies halfway (which
  // only the exact scaling can tell), the even one.
  uint32_t chosen = ceiling;
  if (ceiling - floor > 1) {
    const double scaled = v * scale / PowersOfTen[dropped - LeastPower];
    const uint32_t whole = uint32_t(int32_t(scaled));
    const double rest = scaled - double(int32_t(whole));
    if (!exact && rest > 0.5 - margin && rest < 0.5 + margin) return ByLibrary(value, start);
    chosen = whole + (rest > 0.5 || (rest == 0.5 && (whole & 1) != 0) ? 1 : 0);
    if (chosen <= floor) chosen = floor + 1;
    if (chosen > ceiling) chosen = ceiling;
  }

  return Place(chosen, count, count - 1 + dropped - k, out);
}

}  // namespace

char* ShortestFloatText(float value, char* out) { return Shortest(value, out, Margin); }

char* ShortestFloatTextWithMargin(float value, char* out, double margin) { return Shortest(value, out, margin); }

}  // namespace lumet
