// The spectrum through FFTW's single-precision real transform, planned once per
// size (by estimate: no trial runs when the view opens).
#include "host/live/hann_spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>

namespace lumet {

namespace {

constexpr double MaxSeconds = 1.0;  // the longest stretch of samples one spectrum reads
constexpr int LeastSize = 64, MostSize = 65536;

}  // namespace

Spectrum::Spectrum(int size) : size_(size), window_(size_t(size)), levels_(size_t(size / 2 + 1), float(Floor)) {
  // The periodic Hann window: its sum is exactly size / 2.
  for (int n = 0; n < size; ++n) window_[size_t(n)] = float(0.5 - 0.5 * std::cos(2.0 * M_PI * n / size));
  input_ = fftwf_alloc_real(size_t(size));
  fftwf_complex* output = fftwf_alloc_complex(size_t(Bins()));
  output_ = output;
  plan_ = fftwf_plan_dft_r2c_1d(size, input_, output, FFTW_ESTIMATE);
}

Spectrum::~Spectrum() {
  fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
  fftwf_free(output_);
  fftwf_free(input_);
}

int Spectrum::SizeFor(double samplesPerSecond, int columns) {
  int size = LeastSize;
  while (size < MostSize && size / 2 < columns) size *= 2;
  while (size > LeastSize && size > samplesPerSecond * MaxSeconds) size /= 2;
  return size;
}

void Spectrum::Compute(const float* samples, double fullScale) {
  for (int n = 0; n < size_; ++n) {
    const float sample = std::isnan(samples[n]) ? 0.0f : samples[n];
    input_[n] = sample * window_[size_t(n)];
  }
  fftwf_execute(static_cast<fftwf_plan>(plan_));
  const fftwf_complex* output = static_cast<const fftwf_complex*>(output_);
  // A sine of amplitude A gives A × sum(window) / 2 in its bin; 0 Hz and half
  // the rate have no mirror bin, so theirs count once.
  const double windowSum = size_ / 2.0;
  for (int k = 0; k < Bins(); ++k) {
    const double magnitude = std::hypot(double(output[k][0]), double(output[k][1]));
    const double amplitude = magnitude / windowSum * (k == 0 || k == size_ / 2 ? 1.0 : 2.0);
    const double level = amplitude > 0.0 ? 20.0 * std::log10(amplitude / fullScale) : Floor;
    levels_[size_t(k)] = float(std::max(level, Floor));
  }
}

SpectrumPeak Spectrum::Peak(double samplesPerSecond) const {
  SpectrumPeak peak;
  const int bins = Bins();
  if (bins < 4) return peak;
  for (int k = 2; k < bins; ++k) {
    const float level = levels_[size_t(k)];
    const bool summit =
        level > LeastPeak && level >= levels_[size_t(k - 1)] && (k + 1 == bins || level >= levels_[size_t(k + 1)]);
    if (summit && (peak.bin == 0 || level > levels_[size_t(peak.bin)])) peak.bin = k;
  }
  if (peak.bin == 0) return peak;
  const double binWidth = samplesPerSecond / size_;
  peak.level = levels_[size_t(peak.bin)];
  peak.frequency = peak.bin * binWidth;
  // A parabola through the peak's level and its neighbours' places it between bins.
  if (peak.bin + 1 < bins) {
    const double before = levels_[size_t(peak.bin - 1)], at = peak.level, after = levels_[size_t(peak.bin + 1)];
    const double bend = before - 2.0 * at + after;
    if (bend < 0.0) {
      const double shift = std::clamp(0.5 * (before - after) / bend, -0.5, 0.5);
      peak.frequency = (peak.bin + shift) * binWidth;
      peak.level = at - 0.25 * (before - after) * shift;
    }
  }
  return peak;
}

}  // namespace lumet
