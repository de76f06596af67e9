// The run loop of a recording: GetSamples calls on this thread until the rows
// are in, each block handed to the file outputs and to the live view.
#pragma once

#include <cstdint>
#include <vector>

#include "host/live/live_view.h"
#include "host/run/record_job.h"
#include "host/run/sampling_session.h"
#include "host/sinks/recording_sink.h"

namespace lumet {

// The most rows one GetSamples call is asked for.
constexpr int16_t RowsPerCall = 16000;

// Samples request.rows rows from session (begun, its outputs begun too) and
// counts them in result: rows, how the run ended, a live run's largest lag.
// The file outputs (sinks) are written on a writer thread of their own when
// this process may use a second CPU, with the sampler waiting only when a
// bounded queue of blocks is full; on one CPU they are written here. view (may
// be null) is fed its rows and draws here, between the calls. Every block
// sampled is written before this returns, also when a live run stops early.
// A signal that stops a run other than a live one throws RecordingStopped
// (blocks still queued are not written); what a sink throws reaches the caller.
void RunSamplingLoop(SamplingSession& session, const std::vector<RecordingSink*>& sinks, LiveView* view,
                     const RecordRequest& request, double samplesPerSecond, RecordResult& result);

}  // namespace lumet
