// An instance record in the real host's heap, its channels set up directly,
// and the toolbox's test clock, for driving the sampling run routines.
#pragma once

#include <cstring>
#include <vector>

#include "extension/formula/formula_engine.h"
#include "extension/sampling/sampling_run.h"
#include "extension/settings/instance.h"
#include "host/timebase/timebase.h"
#include "tests/support/host_fixture.h"
#include "toolbox/clock.h"

class SamplingFixture : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    SetTestClock(1000000000ull);
    record_ = reinterpret_cast<InstanceHandle>(host::NewHandle(sizeof(LocalDataType)));
    ASSERT_NE(record_, nullptr);
    std::memset(*record_, 0, sizeof(LocalDataType));
    Data().channelCount = 16;
    Data().separators[0] = ',';
    Data().separators[1] = '.';
    for (int n = 0; n < MaxChannels; ++n) {
      ChannelSettings& channel = Data().channels[n];
      channel.channelNumber = int16_t(n + 1);
      channel.rangeIndex = 8;
    }
  }
  void TearDown() override {
    for (ChannelSettings& channel : Data().channels) {
      if (channel.program != nullptr) host::DisposeHandle(channel.program);
    }
    host::DisposeHandle(reinterpret_cast<Handle>(record_));
    UseRealClock();
    HostFixture::TearDown();
  }

  LocalDataType& Data() { return **record_; }
  ChannelSettings& Channel(int number) { return Data().channels[number - 1]; }

  // Switches a channel on with a formula and the explicit range -1..1 (scale
  // 0.9765625, offset 0), so a value v is delivered as float(v × 0.9765625).
  void SwitchOn(int number, const char* formula) {
    ChannelSettings& channel = Channel(number);
    channel.enabled = 1;
    channel.explicitRange = 1;
    channel.top = 1.0;
    channel.bottom = -1.0;
    channel.formula[0] = uint8_t(std::strlen(formula));
    std::memcpy(channel.formula + 1, formula, channel.formula[0]);
  }

  // Code 302 at a host rate, host-paced or not.
  void SetUpRun(int16_t rateIndex, bool hostPaced) {
    host().Settings().rateIndex = rateIndex;
    ControlSampling(int16_t(SamplingControl::SetUp), hostPaced ? 1 : 0, record_);
  }

  int16_t Fetch(int16_t count, std::vector<float>& values, uint32_t startTick = 0) {
    values.assign(size_t(count > 0 ? count : 0) * 32 + 1, -7.0f);
    return GetSamples(count, values.data(), startTick, record_);
  }

  InstanceHandle record_ = nullptr;
};

// A value as a channel of SwitchOn delivers it.
inline float Delivered(double value) { return float(value * 0.9765625); }
