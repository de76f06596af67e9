// The live view's instruments offscreen: held, they show the rows as they
// stood; the measurement texts in the channel's units; the column beside the chart.
#include "host/live/live_instruments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/live/measurement_column.h"
#include "host/plot/plot_port.h"

namespace lumet {
namespace {

// Feeds sine rows to the live instruments in converter units, draws them offscreen and reads back
// the spectrum and measurements, which appear in the channel's units. Row numbers run on from one
// AddRows call to the next, and results are read after a Draw. Separate tests check the
// measurement texts and the width left for their column without drawing.
constexpr double Rate = 2000.0;

RecordingHeader OneChannel() {
  RecordingHeader header;
  header.sampleInterval = 1.0 / Rate;
  header.plannedRows = 60000;
  ChannelScale scale;
  scale.channel = 1, scale.unitsPerConverter = 10.0, scale.units = "V";
  header.channels = {scale};
  return header;
}

// Takes the phase from the absolute row number, so a block starting at row 1000 continues the wave
// of the block before it without a jump.
std::vector<float> Tone(int64_t first, int count, double hertz, double amplitude) {
  std::vector<float> rows;
  for (int64_t r = first; r < first + count; ++r)
    rows.push_back(float(amplitude * std::sin(2.0 * M_PI * hertz * r / Rate)));
  return rows;
}

TEST(LiveInstruments, HeldTheyShowTheRowsAsTheyStoodWhenHeld) {
  const RecordingHeader header = OneChannel();
  PlotPort port(1000, 400);
  const ChartLayout layout = LayOutChart(header, 800, 400);
  LiveInstruments instruments;
  instruments.Begin(header, 20000, 4);
  instruments.ToggleMeasurements();
  instruments.AddRows(0, Tone(0, 4000, 250.0, 0.5).data(), 4000);
  instruments.Hold(true);
  // After the pause: a louder tone at another frequency.
  instruments.AddRows(4000, Tone(4000, 4000, 400.0, 0.9).data(), 4000);
  instruments.ToggleSpectrum();  // switched on while held
  instruments.Draw(layout, 1000, 100, true);
  // The same time is due once the hold is released below, so it is the hold that keeps this false.
  EXPECT_FALSE(instruments.Due(200));
  ASSERT_EQ(instruments.Spectra().size(), 1u);
  EXPECT_NEAR(instruments.Spectra()[0].peak.frequency, 250.0, Rate / 1024);
  // At 250 Hz a period is 8 rows and row 2 falls on the crest: 0.5 of the converter times 10 V is
  // 5 V. The louder rows would give more.
  EXPECT_NEAR(instruments.Measured()[0].maximum, 5.0, 0.01);
  ASSERT_TRUE(instruments.Measured()[0].frequency.has_value());
  EXPECT_NEAR(*instruments.Measured()[0].frequency, 250.0, 1.25);
  // Released, they follow the rows again.
  instruments.Hold(false);
  EXPECT_TRUE(instruments.Due(200));
  instruments.Draw(layout, 1000, 200, false);
  // The newest 1024 rows all belong to the second tone by now, and one bin is 2000 / 1024, about
  // 1.95 Hz.
  EXPECT_NEAR(instruments.Spectra()[0].peak.frequency, 400.0, Rate / 1024);
  EXPECT_NEAR(instruments.Measured()[0].maximum, 9.0 * std::sin(0.4 * M_PI), 0.01);  // five rows a period
}

TEST(LiveInstruments, FewerRowsThanTheSpectrumReadsDrawNoSpectrumYet) {
  const RecordingHeader header = OneChannel();
  PlotPort port(800, 400);
  LiveInstruments instruments;
  instruments.Begin(header, 20000, 4);
  instruments.ToggleSpectrum();
  instruments.AddRows(0, Tone(0, 1000, 250.0, 0.5).data(), 1000);  // 1024 are read at this width
  instruments.Draw(LayOutChart(header, 800, 400), 800, 1, true);
  EXPECT_TRUE(instruments.Spectra()[0].levels.empty());
  // 1000 + 24 rows make exactly the 1024 needed, which give 1024 / 2 + 1 = 513 levels from 0 Hz to
  // half the rate.
  instruments.AddRows(1000, Tone(1000, 24, 250.0, 0.5).data(), 24);
  instruments.Draw(LayOutChart(header, 800, 400), 800, 7, false);
  EXPECT_EQ(instruments.Spectra()[0].levels.size(), 513u);
}

TEST(MeasurementTexts, InTheChannelsUnitsToAThousandthOfItsRange) {
  ChannelScale volts;
  volts.unitsPerConverter = 10.0, volts.units = "V";  // ±10 V: to 0.01 V
  ChannelScale bare;
  bare.unitsPerConverter = 0.5;  // ±0.5 without units: to 0.0001
  TraceMeasurements measured;
  measured.count = 100;
  measured.minimum = -3.14159, measured.maximum = 2.71828, measured.mean = 0.001, measured.rms = 1.41421;
  measured.frequency = 1234.567;
  // The mean of 0.001 rounds to 0 at two decimals and loses its trailing zeros; the frequency
  // keeps four significant digits instead of following the range.
  EXPECT_EQ(MeasurementTexts(measured, volts), (std::vector<std::string>{"min -3.14 V", "max 2.72 V", "mean 0 V",
                                                                         "rms 1.41 V", "p-p 5.86 V", "freq 1235 Hz"}));
  measured.frequency = 7.003149;
  EXPECT_EQ(MeasurementTexts(measured, bare)[0], "min -3.1416");
  EXPECT_EQ(MeasurementTexts(measured, bare)[5], "freq 7.003 Hz");
  measured.frequency.reset();
  // A missing frequency leaves its text empty, so the other texts keep their places.
  EXPECT_EQ(MeasurementTexts(measured, bare)[5], "");
  EXPECT_EQ(MeasurementTexts(TraceMeasurements{}, volts), std::vector<std::string>(6));
}

TEST(MeasurementColumn, TakesWhatTheWindowHasBesideTheChartsLeastWidth) {
  EXPECT_EQ(MeasurementColumnFor(1000), MeasurementColumnWidth);
  // The chart keeps its least width first, and the column gets the remaining 50, up to its full
  // width.
  EXPECT_EQ(MeasurementColumnFor(MinimumChartWidth + 50), 50);
  EXPECT_EQ(MeasurementColumnFor(MinimumChartWidth), 0);
}

}  // namespace
}  // namespace lumet
