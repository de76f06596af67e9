// Drives one instance's sampling run the way the host does: set-up (302),
// programs locked (300), GetSamples calls, end (301).
#include "host/run/sampling_session.h"

#include "lumet/selectors.h"
#include "lumet/wire_codes.h"

namespace lumet {

// Takes one instance through set-up, program lock, row fetches and unlock, each step a parameter
// block passed to Host::Call. Begin reads the channel list between set-up and lock, and that list
// fixes the row width for which Fetch's caller must make room. An open flag ties End, called
// directly or from the destructor, to a Begin that completed.
std::vector<int16_t> EnabledChannels(Host& host, Handle instance) {
  std::vector<int16_t> channels;
  const int last = OfferedChannelCount(host.Settings().channelCount);
  for (int16_t n = 1; n <= last; ++n) {
    ChannelStateBlock block{};
    block.instance = instance;
    block.channel = n;
    host.Call(int16_t(Selector::GetChannelState), &block);
    if (block.enabled) channels.push_back(n);
  }
  return channels;
}

SamplingSession::SamplingSession(Host& host, Handle instance) : host_(host), instance_(instance) {}

SamplingSession::~SamplingSession() {
  try {
    End();
  } catch (...) {
    // A destructor must not throw; the run is over either way.
  }
}

void SamplingSession::Control(SamplingControl code, int32_t argument) {
  ControlSamplingBlock block{};
  block.instance = instance_;
  block.code = int16_t(code);
  block.argument = argument;
  host_.Call(int16_t(Selector::ControlSampling), &block);
}

void SamplingSession::Begin(Pacing pacing) {
  Control(SamplingControl::SetUp, pacing == Pacing::ByHost ? 1 : 0);
  channels_ = EnabledChannels(host_, instance_);
  Control(SamplingControl::LockPrograms, 0);
  // Set only once the calls above have returned, so a Begin that throws leaves End with nothing to
  // send.
  open_ = true;
}

int16_t SamplingSession::Fetch(int16_t count, float* values, uint32_t startTick) {
  GetSamplesBlock block{};
  block.instance = instance_;
  block.count = count;
  block.values = values;
  block.startTick = startTick;
  return int16_t(host_.Call(int16_t(Selector::GetSamples), &block));
}

void SamplingSession::End() {
  if (!open_) return;
  // Cleared before the call: should it throw, a second End, such as the destructor's, does not
  // repeat it.
  open_ = false;
  Control(SamplingControl::UnlockPrograms, 0);
}

}  // namespace lumet
