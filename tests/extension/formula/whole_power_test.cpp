// Whole powers by multiplication against the library's pow: cases that a
// plainer product gets wrong, and a sample of the proof's arguments for every n.
#include "extension/formula/whole_power.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "bench/whole_power_arguments.h"

using namespace power_proof;
using formula_math::LargestWholeExponent;
using formula_math::SmallestWholeExponent;
using formula_math::WholePower;

namespace {

struct PowerCase {
  double x;
  int n;
  double expected;  // pow(x, n) as the platform's library answers it
};

const PowerCase Cases[] = {
    {0x1.cab7035fe1ecap+0, 2, 0x1.9af9ad7473c18p+1},     // x * x in double precision: ...c19p+1
    {0x1.9e54d738297f7p+0, -2, 0x1.86eaa9e0e2ff9p-2},    // the square inverted: ...ffap-2
    {0x1.26687d90b3dcbp+0, 5, 0x1.017d4b2462a89p+1},     // five factors in a row: ...a88p+1
    {0x1.999999999999ap-4, -16, 0x1.1c37937e07ffcp+53},  // 0.1^-16, not 10^16
    {0x1.8p+1, 16, 43046721.0},
    {-0x1.cab7035fe1ecap+0, 3, -0x1.70343f1c17dcp+2},
    {0x1.8p-537, 2, 0x1p-1073},  // a subnormal result
    {0x1.fffffffffffffp+511, 2, 0x1.ffffffffffffep+1023},
    {0x1p+512, 2, INFINITY},
    {0x1p-1074, -1, INFINITY},
    {INFINITY, -1, 0.0},
    {-INFINITY, -2, 0.0},
    {-INFINITY, 3, -INFINITY},
    {0.0, -3, INFINITY},
    {-0.0, -3, -INFINITY},
    {-0.0, 16, 0.0},
    {1.0, -16, 1.0},
    {NAN, 0, 1.0},
    {NAN, 2, NAN},
};

constexpr int64_t SampledPerExponent = 50000;

TEST(WholePowerTest, CasesHaveTheLibrarysBits) {
  for (const PowerCase& c : Cases) {
    EXPECT_TRUE(SameResult(c.expected, WholePower(c.x, c.n)))
        << std::hexfloat << c.x << "^" << c.n << " = " << WholePower(c.x, c.n);
    // The table itself, against this platform's library.
    EXPECT_TRUE(SameResult(c.expected, LibraryPower(c.x, c.n))) << std::hexfloat << c.x << "^" << c.n;
  }
}

TEST(WholePowerTest, SampleOfTheProofMatchesPow) {
  for (int n = SmallestWholeExponent; n <= LargestWholeExponent; ++n) {
    Generator random{0x7E57000000000000ull + uint64_t(n + 64)};
    int64_t mismatches = 0;
    for (int64_t i = 0; i < SampledPerExponent; ++i) {
      const double x = Argument(KindOf(i), n, random);
      if (SameResult(LibraryPower(x, n), WholePower(x, n))) continue;
      if (++mismatches == 1) ADD_FAILURE() << std::hexfloat << x << "^" << n << ": pow " << LibraryPower(x, n);
    }
    EXPECT_EQ(mismatches, 0) << "n = " << n;
  }
}

}  // namespace
