// The raw float32 conversion: every channel count and every position of a
// value the extension marks as none, against the CSV writer's expression
// written out here one value at a time.
#include "host/formats/float32_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "lumet/wire_codes.h"

namespace lumet {
namespace {

// The float a CSV recording shows for value, or nothing (NaN) for a marked one.
float Expected(float value, const ChannelScale& scale) {
  if (std::isnan(value) || value == NonFiniteSample || value == FailedSample || value == OverRangeSample)
    return std::nanf("");
  return float(scale.centre + double(value) * scale.unitsPerConverter);
}

TEST(ToUnitFloatsTest, EveryChannelCountAndEveryPositionOfAMarkedValue) {
  const float marked[] = {NonFiniteSample, FailedSample, OverRangeSample, std::nanf("")};
  for (size_t width : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 13u, 31u, 32u}) {
    std::vector<ChannelScale> channels(width);
    for (size_t c = 0; c < width; ++c) {
      channels[c].channel = int16_t(c + 1);
      // Far from zero and fine steps as well as plain ones.
      channels[c].centre = c % 3 == 0 ? 0.0 : 1000.0 + double(c);
      channels[c].unitsPerConverter = c % 2 == 0 ? 1.0 : 0.001953125 * double(c + 1) / 3.0;
    }
    for (int rows : {0, 1, 3, 17}) {
      const size_t count = size_t(rows) * width;
      std::vector<float> values(count);
      for (size_t i = 0; i < count; ++i) values[i] = float(std::sin(double(i) * 0.37)) * 1.9f;
      // A marked value in every position once, each kind in turn.
      for (size_t i = 0; i < count; i += 3) values[i] = marked[(i / 3) % 4];
      std::vector<float> out(count + 1, 12345.0f);
      ToUnitFloats(values.data(), rows, channels, out.data());
      for (size_t i = 0; i < count; ++i) {
        const float expected = Expected(values[i], channels[i % width]);
        if (std::isnan(expected)) {
          ASSERT_TRUE(std::isnan(out[i])) << width << " channels, value " << i;
        } else {
          ASSERT_EQ(std::memcmp(&out[i], &expected, sizeof(float)), 0)
              << width << " channels, value " << i << ": " << out[i] << " for " << expected;
        }
      }
      EXPECT_EQ(out[count], 12345.0f) << "nothing written past the rows";
    }
  }
}

}  // namespace
}  // namespace lumet
