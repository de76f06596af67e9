// Output scaling: the mapping onto the converter's scale and the three fixed
// values for failures, non-finite values and overrange.
#include <bit>
#include <cmath>
#include <cstring>

#include "extension/settings/channel_output.h"
#include "tests/extension/formula/formula_fixture.h"

using namespace formula_test;

namespace {

class OutputScalingTest : public FormulaTest {
 protected:
  float Scaled(const char* text, double t, double scale, double offset) {
    EXPECT_EQ(Compile(text).error, 0) << text;
    ChannelSettings channel{};
    channel.program = program_;
    channel.scale = scale;
    channel.offset = offset;
    return ScaleChannelOutput(t, channel);
  }
};

// Expected values are float32 bit patterns worked out apart from this code:
// (t - offset) * scale in double precision, pinned to the out-of-band limits,
// rounded to float32 (Python's struct module did the rounding).
constexpr uint32_t NonFiniteBits = std::bit_cast<uint32_t>(NonFiniteSample);
constexpr uint32_t OverRangeBits = std::bit_cast<uint32_t>(OverRangeSample);
constexpr uint32_t FailedBits = std::bit_cast<uint32_t>(FailedSample);

struct ScaleCase {
  const char* text;
  double t;
  double scale;
  double offset;
  uint32_t bits;
};

const ScaleCase ScaleCases[] = {
    {"t", 1.0, 0.9765625, 0.0, 0x3F7A0000},  // 0.9765625
    {"t", 0.5, 0.9765625, 0.0, 0x3EFA0000},  // 0.48828125
    {"t", 0.0, 0.9765625, 0.0, 0x00000000},
    {"t", -1.0, 0.9765625, 0.0, 0xBF7A0000},
    {"t", 7.0, 0.5, 5.0, 0x3F800000},  // 1
    {"ln(t)", 0.0, 1.0, 0.0, NonFiniteBits},
    {"1/0", 0.0, 1.0, 0.0, NonFiniteBits},
    {"0/0", 0.0, 1.0, 0.0, NonFiniteBits},
    {"t", 2 * OverRangeSample, 1.0, 0.0, OverRangeBits},
    {"t", 2 * FailedSample, 1.0, 0.0, FailedBits},
    {"t", OverRangeSample, 1.0, 0.0, OverRangeBits},
    {"t", 0.1, 1.0, 0.0, 0x3DCCCCCD},
    // Channels with factors that are no powers of two: top 10 and bottom
    // -0.1 as a float32 gives the first; then assorted ranges, one upside down.
    {"t", 5.0, 0.19337871284275676, 4.949999999254942, 0x3C1E6A75},
    {"t", 7.3, 0.19375, 4.95, 0x3EE91EB8},
    {"t", -3.7, 0.8877840909090908, -2.5, 0xBF885D17},
    {"t", 3.0, -0.65, 1.0, 0xBFA66666},
    {"t", 1.5 * OverRangeSample, 1.0, OverRangeSample, 0x4C3EBC20},  // the offset comes off before the pinning
    // Narrow ranges far from zero, where the offset must come off before the
    // scale: t * scale - offset * scale loses the low digits (0x3E199000,
    // 0x3D8F5C20, 0x3C4CCCCE, 0x3E480000 in turn).
    {"t", 1000000000000.5, 0.3, 1e12, 0x3E19999A},
    {"t", 1000000000.1, 0.7, 1e9, 0x3D8F5C2B},
    {"t", 123456789.125, 0.1, 123456789.0, 0x3C4CCCCD},
    {"t", 300000000.3, 0.6510416666666666, 3e8, 0x3E480001},
};

}  // namespace

TEST_F(OutputScalingTest, Cases) {
  for (const ScaleCase& item : ScaleCases) {
    const float value = Scaled(item.text, item.t, item.scale, item.offset);
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    EXPECT_EQ(bits, item.bits) << item.text << " at " << item.t << " gave " << value;
  }
}

TEST_F(OutputScalingTest, NoProgramReadsAsLowerLimit) {
  ChannelSettings channel{};
  channel.scale = 1.0;
  for (double t : {0.0, 1.0, -3.0}) EXPECT_EQ(ScaleChannelOutput(t, channel), FailedSample);
}

TEST_F(OutputScalingTest, NonFiniteScaleGivesNaN) { EXPECT_TRUE(std::isnan(Scaled("t", 1.0, NAN, 0.0))); }
