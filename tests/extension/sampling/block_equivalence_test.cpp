// Sampling by blocks of rows against the scaling of one value at a time: every
// formula kind delivers the same bits either way.
#include <string>

#include "extension/settings/channel_output.h"
#include "tests/extension/sampling/sampling_fixture.h"
#include "tests/support/roman_text.h"

namespace {

// Rows from GetSamples against ScaleChannelOutput row by row on copies of the
// same programs (seeds included): the two must agree bit for bit.
class SamplingEquivalenceTest : public SamplingFixture {
 protected:
  Handle CopyOf(Handle program) {
    const int32_t size = host::GetHandleSize(program);
    Handle copy = host::NewHandle(size);
    std::memcpy(*copy, *program, size_t(size));
    copies_.push_back(copy);
    return copy;
  }
  void TearDown() override {
    for (Handle copy : copies_) host::DisposeHandle(copy);
    SamplingFixture::TearDown();
  }
  std::vector<Handle> copies_;
};

const std::string Formulas[] = {
    Roman("sin(2*π*t)+noise(0.1)"),  // one drawing opcode: evaluated by blocks of rows
    "noise(1)+wnoise(2)",            // two: row by row
    "wnoise(t)",
    "ln(t)",      // infinite at t = 0
    "0/0*t",      // not a number
    "1e300*t*t",  // far above the range
    "-1e300*t",   // far below
    "pulse(t*3,0.4)+triangle(t*7)-mod(t*100,3)",
    "t^t^0.5",
    "1/(t-0.004)",
    "2*3-1",                         // the same value in every row
    Roman("sin(2*π*t)*0.5+cos(1)"),  // constants around t
    "noise(0.1)*2+1",                // constants around a draw
    "gamma(t*5000)",                 // whole numbers among the arguments
};

TEST_F(SamplingEquivalenceTest, GetSamplesDeliversWhatScaleChannelOutputGivesRowByRow) {
  Data().channelCount = 32;
  int channels = 0;
  for (const std::string& formula : Formulas) SwitchOn(++channels, formula.c_str());
  Channel(3).top = 1e-3;  // a narrow explicit range
  Channel(3).bottom = -1e-3;
  SetUpRun(14, true);
  std::vector<ChannelSettings> copies;
  for (int n = 1; n <= channels; ++n) {
    copies.push_back(Channel(n));
    copies.back().program = CopyOf(Channel(n).program);
  }
  ControlSampling(int16_t(SamplingControl::LockPrograms), 0, record_);
  std::vector<float> values;
  int64_t row = 0;
  for (int16_t count : {1, 700, 16000, 257}) {
    ASSERT_EQ(Fetch(count, values), count);
    for (int r = 0; r < count; ++r, ++row) {
      const double t = double(row) * Data().sampleInterval;
      for (int c = 0; c < channels; ++c) {
        const float expected = ScaleChannelOutput(t, copies[size_t(c)]);
        const float got = values[size_t(r) * size_t(channels) + size_t(c)];
        ASSERT_EQ(std::memcmp(&got, &expected, 4), 0)
            << Formulas[c] << " at row " << row << ": " << got << " against " << expected;
      }
    }
  }
  ControlSampling(int16_t(SamplingControl::UnlockPrograms), 0, record_);
}

}  // namespace
