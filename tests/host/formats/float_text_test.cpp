// The CSV writer's float texts: the shortest text that reads back as the same
// float, exactly as std::to_chars(general) writes it.
#include "host/formats/float_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace lumet {
namespace {

std::string Ours(float value) {
  char text[FloatTextRoom];
  return std::string(text, ShortestFloatText(value, text));
}

std::string Library(float value) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof(text), value, std::chars_format::general).ptr);
}

uint32_t BitsOf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

float FromBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// Where the notation changes, the ends of the range, halfway cases and the
// floats whose interval has an end on an integer.
TEST(FloatTextTest, WritesTheTextsOfTheLibrary) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {0.3f, "0.3"},
      {-0.0062831f, "-0.0062831"},
      {0.0001f, "0.0001"},
      {0.00099999993f, "0.0009999999"},
      {2.5e-5f, "2.5e-05"},
      {123456.0f, "123456"},
      {999999.94f, "999999.94"},
      {1234567.0f, "1.234567e+06"},
      {1000000.06f, "1.00000006e+06"},
      {16384.0625f, "16384.062"},  // halfway between two shortest texts: the even one
      {4194304.5f, "4.1943045e+06"},
      {16777218.0f, "1.6777218e+07"},
      {1073741824.0f, "1.0737418e+09"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::denorm_min() * 3, "4e-45"},
      {std::numeric_limits<float>::min(), "1.1754944e-38"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ours(c.value), c.text) << "bits " << std::hex << BitsOf(c.value);
    EXPECT_EQ(Ours(c.value), Library(c.value));
  }
  EXPECT_EQ(Ours(std::numeric_limits<float>::quiet_NaN()), Library(std::numeric_limits<float>::quiet_NaN()));
}

// A sample of every kind of float (bench/float_text_proof checks them all):
// every 997th bit pattern, and whole binades where recorded values lie, where
// the scaling is exact, and where the library takes over.
TEST(FloatTextTest, AgreesWithTheLibraryOverSampledFloats) {
  int differing = 0;
  auto check = [&](uint32_t bits) {
    const float value = FromBits(bits);
    if (Ours(value) != Library(value) && ++differing <= 10)
      ADD_FAILURE() << std::hex << bits << ": " << Ours(value) << ", the library " << Library(value);
  };
  for (uint64_t bits = 0; bits <= UINT32_MAX; bits += 997) check(uint32_t(bits));
  for (int binade : {-1, 14, 29, 30}) {
    const uint32_t first = uint32_t(binade + 127) << 23;
    for (uint32_t bits = first; bits < first + (uint32_t(1) << 23); bits += 5) check(bits);
  }
  EXPECT_EQ(differing, 0);
}

// Where the scaling is inexact (floats from 2^30 up and below about 1e-4), the
// rounding margin decides the texts of the floats listed in the data file
// (bench/float_text_proof --margin-cases 1e-8 writes it: any narrower margin
// that writes some text wrong writes one of these wrong), and a fixed-seed
// sample of every such binade shows the rest.
TEST(FloatTextTest, AgreesWithTheLibraryWhereTheScalingIsInexact) {
  std::ifstream list(std::string(TEST_SOURCE_DIR) + "/host/formats/data/float_margin_cases.txt");
  std::vector<uint32_t> cases;
  for (std::string line; std::getline(list, line);) cases.push_back(uint32_t(std::stoul(line, nullptr, 16)));
  ASSERT_GE(cases.size(), 300u);
  ASSERT_NE(std::find(cases.begin(), cases.end(), 0x5584eb19u), cases.end());

  std::mt19937 draw(20270105);
  std::uniform_int_distribution<uint32_t> mantissa(0, (uint32_t(1) << 23) - 1);
  // Binade e holds 2^e to 2^(e+1); 2^-14 is about 6e-5, and 0 stands for the subnormals.
  for (int binade = 30; binade <= 127; ++binade) {
    for (int i = 0; i < 3000; ++i) cases.push_back(uint32_t(binade + 127) << 23 | mantissa(draw));
  }
  for (int binade = -149; binade <= -14; ++binade) {
    const uint32_t exponentBits = binade < -126 ? 0 : uint32_t(binade + 127);
    for (int i = 0; i < 600; ++i) cases.push_back(exponentBits << 23 | mantissa(draw));
  }
  int differing = 0;
  for (const uint32_t magnitude : cases) {
    for (const uint32_t bits : {magnitude, magnitude ^ 0x80000000u}) {
      const float value = FromBits(bits);
      if (Ours(value) != Library(value) && ++differing <= 10)
        ADD_FAILURE() << std::hex << bits << ": " << Ours(value) << ", the library " << Library(value);
    }
  }
  EXPECT_EQ(differing, 0);
}

// The text never reaches past its room, however long it is.
TEST(FloatTextTest, StaysWithinItsRoom) {
  for (float value : {-1.1754944e-38f, -0.00012345678f, -123456.78f, -1.2345678e+07f}) {
    char text[FloatTextRoom + 8];
    std::memset(text, '#', sizeof(text));
    const char* end = ShortestFloatText(value, text);
    EXPECT_LE(end - text, MaxFloatTextLength);
    for (size_t i = FloatTextRoom; i < sizeof(text); ++i) EXPECT_EQ(text[i], '#') << value;
  }
}

}  // namespace
}  // namespace lumet
