// The spectrum of tones: the peak on the tone's frequency within a bin, its
// level against the range's full scale, and the ring of newest rows it reads.
#include "host/live/hann_spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/live/recent_rows.h"

namespace lumet {
namespace {

std::vector<float> Tone(int count, double frequency, double rate, double amplitude, double offset = 0.0) {
  std::vector<float> samples;
  for (int n = 0; n < count; ++n)
    samples.push_back(float(offset + amplitude * std::sin(2.0 * M_PI * frequency * n / rate + 0.3)));
  return samples;
}

TEST(Spectrum, APureTonePeaksOnItsFrequencyWithinOneBin) {
  const struct {
    double rate, frequency;
    int size;
  } cases[] = {
      {2000.0, 50.0, 1024},       {2000.0, 333.3, 1024}, {200000.0, 12345.0, 2048},
      {1000.0, 499.0 - 1.5, 512}, {100.0, 7.77, 64},
  };
  for (const auto& item : cases) {
    Spectrum spectrum(item.size);
    // On a level higher than the tone: 0 Hz is no peak.
    spectrum.Compute(Tone(item.size, item.frequency, item.rate, 0.5, 0.6).data(), 1.0);
    const SpectrumPeak peak = spectrum.Peak(item.rate);
    const double bin = item.rate / item.size;
    EXPECT_LE(std::fabs(peak.bin * bin - item.frequency), bin) << item.frequency;
    EXPECT_LE(std::fabs(peak.frequency - item.frequency), bin) << item.frequency;
    // Amplitude 0.5 of full scale 1: -6 dB, within the window's scalloping (1.5 dB).
    EXPECT_NEAR(peak.level, 20.0 * std::log10(0.5), 1.5) << item.frequency;
  }
}

// A level alone only falls away from 0 Hz: no peak to label; a slow tone above it is one.
TEST(Spectrum, NoPeakWhereTheLevelsOnlyFallAwayFromZeroHertz) {
  Spectrum spectrum(1024);
  spectrum.Compute(Tone(1024, 0.0, 2000.0, 0.5, 0.2).data(), 1.0);
  EXPECT_EQ(spectrum.Peak(2000.0).bin, 0);
  // A tone slower than two bins: what is labelled, if anything, stands above its neighbours, not on the slope.
  spectrum.Compute(Tone(1024, 1.0, 2000.0, 0.5, 0.2).data(), 1.0);
  const int bin = spectrum.Peak(2000.0).bin;
  const std::vector<float>& levels = spectrum.Levels();
  if (bin != 0) {
    EXPECT_GE(levels[size_t(bin)], levels[size_t(bin - 1)]);
    EXPECT_GE(levels[size_t(bin)], levels[size_t(bin + 1)]);
  }
  spectrum.Compute(Tone(1024, 4.5, 2000.0, 0.5, 0.2).data(), 1.0);  // bins of 1.95 Hz
  EXPECT_NEAR(spectrum.Peak(2000.0).frequency, 4.5, 2000.0 / 1024);
}

TEST(Spectrum, ATonesLevelIsAgainstTheFullScale) {
  Spectrum spectrum(1024);
  const double rate = 1024.0, frequency = 64.0;  // on a bin: no scalloping
  const std::vector<float> tone = Tone(1024, frequency, rate, 0.9765625);
  spectrum.Compute(tone.data(), 0.9765625);
  EXPECT_NEAR(spectrum.Levels()[64], 0.0, 0.01);
  spectrum.Compute(tone.data(), 0.9765625 * 10.0);
  EXPECT_NEAR(spectrum.Levels()[64], -20.0, 0.01);
  // Far from the tone, the window keeps the level down.
  EXPECT_LT(spectrum.Levels()[200], -100.0);
  const std::vector<float> silence(1024, 0.0f);
  spectrum.Compute(silence.data(), 1.0);
  EXPECT_EQ(spectrum.Levels()[64], Spectrum::Floor);
}

TEST(Spectrum, TheSizeFollowsTheWidthAndTheRate) {
  const struct {
    double rate;
    int columns, size;
  } cases[] = {
      {200000.0, 900, 2048},  // a bin at least for every column
      {2000.0, 900, 1024},    // no more than a second of samples
      {100.0, 900, 64},       // and no fewer than 64
      {200000.0, 100, 256},
  };
  for (const auto& item : cases) EXPECT_EQ(Spectrum::SizeFor(item.rate, item.columns), item.size) << item.rate;
}

TEST(RecentRows, TheNewestRowsOldestFirstAcrossTheRingsEnd) {
  RecentRows recent;
  recent.Begin(2, 5);
  std::vector<float> rows;
  for (int r = 0; r < 13; ++r) rows.insert(rows.end(), {float(r), float(100 + r)});
  recent.AddRows(rows.data(), 3);
  EXPECT_EQ(recent.Held(), 3);
  recent.AddRows(rows.data() + 6, 4);   // rows 3 to 6: past the ring's end
  recent.AddRows(rows.data() + 14, 6);  // rows 7 to 12: more than it holds
  EXPECT_EQ(recent.Held(), 5);
  float newest[5] = {};
  recent.Newest(1, 5, newest);
  EXPECT_EQ(std::vector<float>(newest, newest + 5), (std::vector<float>{108, 109, 110, 111, 112}));
  recent.Newest(0, 2, newest);
  EXPECT_EQ(std::vector<float>(newest, newest + 2), (std::vector<float>{11, 12}));
}

}  // namespace
}  // namespace lumet
