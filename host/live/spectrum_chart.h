// The spectrum view: the chart's panels showing each channel's spectrum in dB
// from 0 Hz to half the rate, its highest peak labelled, and the pointer's reading.
#pragma once

#include <string>
#include <vector>

#include "host/live/hann_spectrum.h"
#include "host/plot/plot_layout.h"
#include "toolbox/types.h"

namespace lumet {

// One channel's spectrum as drawn: its levels by bin (empty until enough rows came) and its peak.
struct ChannelSpectrum {
  std::vector<float> levels;
  SpectrumPeak peak;
};

// The levels a panel spans: 0 dB at its top, this at its bottom.
constexpr double ShownFloor = Spectrum::LeastPeak;

// The level the trace shows at a trace column: the highest of the bins the
// column covers, or between the two bins around it.
double ColumnLevel(const std::vector<float>& levels, int column, int columns);

// Into the current port, over the chart's layout: white ground, each channel's
// strip, frame, level marks and spectrum with its peak's frequency and level,
// and the frequency axis; the title line is the caller's.
void DrawSpectrumChart(const ChartLayout& layout, const RecordingHeader& header,
                       const std::vector<ChannelSpectrum>& spectra, double samplesPerSecond);

// What the spectrum view shows at a point: the channel, the frequency and the
// level there; empty off the panels or before a spectrum is drawn.
std::string SpectrumReadout(const ChartLayout& layout, const RecordingHeader& header,
                            const std::vector<ChannelSpectrum>& spectra, double samplesPerSecond, Point local);

}  // namespace lumet
