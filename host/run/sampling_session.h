// Drives one instance's sampling run the way the host does: set-up (302),
// programs locked (300), GetSamples calls, end (301).
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/host.h"
#include "lumet/wire_codes.h"

namespace lumet {

enum class Pacing { ByTicks, ByHost };

class SamplingSession {
 public:
  SamplingSession(Host& host, Handle instance);
  ~SamplingSession();  // ends a run still open
  SamplingSession(const SamplingSession&) = delete;
  SamplingSession& operator=(const SamplingSession&) = delete;

  // Code 302, then the channels that will deliver (selector 15 after the set-up,
  // which switches off channels whose formula no longer compiles), then code 300.
  void Begin(Pacing pacing);

  // One GetSamples call; answers the rows written into values, or -1 on overrun.
  // values has room for count rows of Channels().size() floats.
  int16_t Fetch(int16_t count, float* values, uint32_t startTick = 0);

  // Code 301 (the extension may hand its formulas over now). Safe to call twice.
  void End();

  // Channels delivering in this run, ascending: the columns of every row.
  const std::vector<int16_t>& Channels() const { return channels_; }

 private:
  void Control(SamplingControl code, int32_t argument);

  Host& host_;
  Handle instance_;
  bool open_ = false;
  std::vector<int16_t> channels_;
};

// Channels 1..channelCount that the instance reports as on (selector 15).
std::vector<int16_t> EnabledChannels(Host& host, Handle instance);

}  // namespace lumet
