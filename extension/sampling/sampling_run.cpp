// A sampling run: set-up, locking of the compiled programs, and the generation
// of sample rows paced by the tick clock or by the host.
#include "extension/sampling/sampling_run.h"

#include <cmath>

#include "extension/formula/formula_engine.h"
#include "extension/sampling/formula_handover.h"
#include "extension/sampling/timebase_link.h"
#include "extension/settings/instance.h"
#include "extension/support/host_link.h"
#include "lumet/wire_codes.h"
#include "toolbox/clock.h"

namespace {

constexpr int32_t RowsPerBlock = 256;

void SetUpRun(int32_t argument, InstanceHandle h) {
  // Recompiling gives every program a fresh seed and refreshes scale and offset.
  PrepareAllChannels(false, false, h);
  {
    LocalDataType& data = **h;
    data.samplesDue = 0;
    data.samplesGenerated = 0;
    data.hostPaced = uint8_t(argument & 1);
  }
  const double interval = CurrentSampleInterval();
  LocalDataType& data = **h;
  data.sampleInterval = interval;
  data.samplesPerTick = (1.0 / interval) / 60.0;
}

// Locks (or unlocks) the program of every enabled channel in the run's span.
void SetProgramsLocked(bool locked, InstanceHandle h) {
  const int last = ActiveChannelCount(**h);
  for (int n = 0; n < last; ++n) {
    const ChannelSettings& channel = (*h)->channels[n];
    if (!channel.enabled || channel.program == nullptr) continue;
    if (locked) {
      host::LockHandle(channel.program);
    } else {
      host::UnlockHandle(channel.program);
    }
  }
}

// Rows due by the tick clock since startTick, rounded half away from zero. A
// count beyond int32 (a run of hours at the fastest rates) saturates, which the
// caller then reports as an overrun instead of wrapping to a negative count.
int32_t RowsDueByTicks(uint32_t startTick, double samplesPerTick) {
  const uint32_t elapsed = TickCount() - startTick;
  const double due = std::round(double(elapsed) * samplesPerTick);
  if (!(due < 2147483647.0)) return INT32_MAX;
  return int32_t(due);
}

}  // namespace

void ControlSampling(int16_t code, int32_t argument, InstanceHandle h) {
  switch (SamplingControl(code)) {
    case SamplingControl::LockPrograms:
      SetProgramsLocked(true, h);
      break;
    case SamplingControl::UnlockPrograms:
      SetProgramsLocked(false, h);
      if ((*h)->sendFormulas) SendFormulasToHost(h);
      break;
    case SamplingControl::SetUp:
      SetUpRun(argument, h);
      break;
    default:
      break;
  }
}

int16_t GetSamples(int16_t count, float* values, uint32_t startTick, InstanceHandle h) {
  // No host service is called below, so the instance record stays where it is.
  LocalDataType& data = **h;
  int32_t due = count;
  if (!data.hostPaced) {
    data.samplesDue = RowsDueByTicks(startTick, data.samplesPerTick);
    due = data.samplesDue - data.samplesGenerated;
  }
  if (due > MaxRowsDue) return SamplingOverrun;
  const int32_t rows = due < count ? due : count;

  const ChannelSettings* sampled[MaxChannels];
  int width = 0;
  const int last = ActiveChannelCount(data);
  for (int n = 0; n < last; ++n) {
    if (data.channels[n].enabled) sampled[width++] = &data.channels[n];
  }

  // Channel by channel: each program keeps its own generator, so the values are
  // the same as row by row. Each channel's rows are evaluated a block at a time
  // (row r at t = r × interval, from the integer counter, so times never drift)
  // and then scaled into its column.
  const double interval = data.sampleInterval;
  const int32_t first = data.samplesGenerated;
  double formulaValues[RowsPerBlock];
  for (int c = 0; c < width; ++c) {
    const ChannelSettings& channel = *sampled[c];
    float* out = values + c;
    for (int32_t done = 0; done < rows; done += RowsPerBlock) {
      const int32_t block = rows - done < RowsPerBlock ? rows - done : RowsPerBlock;
      const bool evaluated = EvaluateFormulaBlock(channel.program, interval, first + done, block, formulaValues);
      ScaleFormulaValues(evaluated, formulaValues, block, channel.scale, channel.offset, out, width);
      out += block * width;
    }
  }
  if (rows > 0) data.samplesGenerated = first + rows;
  return int16_t(rows);
}
