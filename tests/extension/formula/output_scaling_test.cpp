// Output scaling: the mapping onto the converter's scale and the three fixed
// values for failures, non-finite values and overrange.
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

struct ScaleCase {
  const char* text;
  double t;
  double scale;
  double offset;
  float expected;
};

const ScaleCase ScaleCases[] = {
    {"t", 1.0, 0.9765625, 0.0, 0.9765625f},
    {"t", 0.5, 0.9765625, 0.0, 0.48828125f},
    {"t", 0.0, 0.9765625, 0.0, 0.0f},
    {"t", -1.0, 0.9765625, 0.0, -0.9765625f},
    {"t", 7.0, 0.5, 5.0, 1.0f},
    {"ln(t)", 0.0, 1.0, 0.0, 2147483648.0f},
    {"1/0", 0.0, 1.0, 0.0, 2147483648.0f},
    {"0/0", 0.0, 1.0, 0.0, 2147483648.0f},
    {"t", 2e8, 1.0, 0.0, 1e8f},
    {"t", -2e8, 1.0, 0.0, -1e8f},
    {"t", 1e8, 1.0, 0.0, 1e8f},
    {"t", 0.1, 1.0, 0.0, 0.1f},
};

}  // namespace

TEST_F(OutputScalingTest, Cases) {
  for (const ScaleCase& item : ScaleCases) {
    float value = Scaled(item.text, item.t, item.scale, item.offset);
    EXPECT_EQ(std::memcmp(&value, &item.expected, 4), 0) << item.text << " at " << item.t << " gave " << value;
  }
}

TEST_F(OutputScalingTest, NoProgramReadsAsLowerLimit) {
  ChannelSettings channel{};
  channel.scale = 1.0;
  for (double t : {0.0, 1.0, -3.0}) EXPECT_EQ(ScaleChannelOutput(t, channel), -1e8f);
}

TEST_F(OutputScalingTest, NonFiniteScaleGivesNaN) { EXPECT_TRUE(std::isnan(Scaled("t", 1.0, NAN, 0.0))); }
