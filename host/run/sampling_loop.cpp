// The run loop of a recording: GetSamples calls on this thread until the rows
// are in, each block handed to the file outputs and to the live view.
#include "host/run/sampling_loop.h"

#include <time.h>

#include <algorithm>
#include <cmath>

#include "host/run/block_writer.h"
#include "host/threads/cpu_count.h"
#include "toolbox/clock.h"

namespace lumet {

namespace {

constexpr double TicksPerSecond = 60.0;
// How long the sampler waits for a free block before it looks at the stop
// flag and the view again.
constexpr std::chrono::milliseconds WaitSlice(20);

void Pause(long milliseconds) {
  timespec pause{0, milliseconds * 1000000L};
  nanosleep(&pause, nullptr);
}

// Rows due by the tick clock since startTick, rounded as the extension rounds them.
int64_t RowsDue(uint32_t startTick, double samplesPerTick) {
  return int64_t(std::llround(double(uint32_t(TickCount() - startTick)) * samplesPerTick));
}

}  // namespace

void RunSamplingLoop(SamplingSession& session, const std::vector<RecordingSink*>& sinks, LiveView* view,
                     const RecordRequest& request, double samplesPerSecond, RecordResult& result) {
  const size_t width = session.Channels().size();
  const size_t blockFloats = size_t(RowsPerCall) * width;
  // A host-paced run fills every block but its last; a live run's blocks hold
  // what came due since the last call, so it may use the whole queue.
  const int64_t mostBlocks = request.live ? INT64_MAX : (request.rows + RowsPerCall - 1) / RowsPerCall;
  const int queued = UsableCpuCount() > 1 ? QueuedBlocksFor(blockFloats, mostBlocks) : 0;
  BlockWriter writer(sinks, blockFloats, queued, request.beforeWrite);

  const double samplesPerTick = samplesPerSecond / TicksPerSecond;
  const uint32_t startTick = TickCount();
  float* values = nullptr;  // the block being sampled into
  while (result.rows < request.rows) {
    if (const int signal = StopSignal(request)) {
      // Rows sent to standard output are out already: those sampled follow
      // them, so that the run can say how many went (RunRecording throws).
      if (!request.live && request.output == "-") break;
      if (!request.live) {
        writer.Abandon();
        throw RecordingStopped(signal, result.rows);
      }
      result.interrupted = true;
      result.stopSignal = signal;
      break;
    }
    if (values == nullptr) values = writer.NextBlock(WaitSlice);
    if (values == nullptr) {
      // Every block waits for the writer: the view keeps drawing meanwhile.
      if (view != nullptr) view->Between(false);
      if (view != nullptr && view->Closed()) {
        result.interrupted = true;
        result.viewClosed = true;
        break;
      }
      continue;
    }
    const int16_t count = int16_t(std::min<int64_t>(RowsPerCall, request.rows - result.rows));
    if (request.live) result.largestLag = std::max(result.largestLag, RowsDue(startTick, samplesPerTick) - result.rows);
    const int16_t got = session.Fetch(count, values, startTick);
    if (got < 0) {
      result.overrun = true;
      result.interrupted = true;
      break;
    }
    if (got > 0) {
      writer.Write(result.rows, got);
      // The writer thread only reads the block, and it comes back to this
      // thread no sooner than the next NextBlock.
      if (view != nullptr) view->WriteRows(result.rows, values, got);
      values = nullptr;
      result.rows += got;
      if (request.progress) request.progress(result.rows, request.rows);
    }
    // The view draws only while no rows wait, so it never holds the sampling back.
    if (view != nullptr) view->Between(got == count);
    if (view != nullptr && view->Closed()) {
      result.interrupted = true;
      result.viewClosed = true;
      break;
    }
    if (request.live && result.rows < request.rows) Pause(20);
  }
  writer.Drain();
}

}  // namespace lumet
