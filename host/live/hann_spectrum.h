// The magnitude spectrum of a channel's newest samples: a Hann window over a
// power-of-two count of them, a real FFT, levels in dB of the range's full scale.
#pragma once

#include <cstddef>
#include <vector>

namespace lumet {

struct SpectrumPeak {
  int bin = 0;             // 0: no peak
  double frequency = 0.0;  // hertz, between bins where the levels around the peak place it
  double level = 0.0;      // dB
};

class Spectrum {
 public:
  // size: a power of two, at least 8.
  explicit Spectrum(int size);
  ~Spectrum();
  Spectrum(const Spectrum&) = delete;
  Spectrum& operator=(const Spectrum&) = delete;

  // The count of samples for a rate and a plot columns wide: at least one bin
  // per column, and no more than a second of samples (at least 64 of them).
  static int SizeFor(double samplesPerSecond, int columns);
  // The quietest level kept: zero magnitude and anything below reads as this.
  static constexpr double Floor = -200.0;

  int Size() const { return size_; }
  int Bins() const { return size_ / 2 + 1; }  // 0 Hz to half the rate
  // Size() samples, oldest first, in converter units (a NaN counts as 0);
  // a sine of amplitude fullScale reads 0 dB at its frequency.
  void Compute(const float* samples, double fullScale);
  const std::vector<float>& Levels() const { return levels_; }
  // The highest bin above the lowest two (0 Hz and its spread through the
  // window) that is no lower than its neighbours and above LeastPeak; none
  // (bin 0) when there is none, as for a level alone.
  static constexpr double LeastPeak = -120.0;
  SpectrumPeak Peak(double samplesPerSecond) const;

 private:
  int size_;
  std::vector<float> window_;
  std::vector<float> levels_;
  float* input_ = nullptr;  // FFTW's own aligned blocks
  void* output_ = nullptr;  // fftwf_complex[Bins()]
  void* plan_ = nullptr;    // fftwf_plan
};

}  // namespace lumet
