// Hands each block of sampled rows to the file outputs: on a writer thread of
// its own when a second CPU can take it, else at once on the sampling thread.
#include "host/run/block_writer.h"

#include <algorithm>

#include "host/threads/stop_signals.h"

namespace lumet {

namespace {

// Passes blocks of sampled rows to the sinks, either through a ring and a second thread or through
// one buffer on the caller's thread; whether queue_ exists decides which. The sampler calls
// NextBlock, fills the block and calls Write, then ends with Drain, or with Abandon to drop what
// is still queued. A sink's exception on the second thread is kept in failure_ and rethrown on the
// sampler's side.
constexpr size_t QueueBytes = size_t(32) << 20;
constexpr int64_t LeastQueuedBlocks = 4;

}  // namespace

int QueuedBlocksFor(size_t blockFloats, int64_t mostBlocks) {
  const int64_t byBytes = int64_t(QueueBytes / std::max<size_t>(blockFloats * sizeof(float), 1));
  // Blocks of 65536 floats take 262144 bytes, so 128 fit; blocks of 16 MiB give 2, raised to 4,
  // which a mostBlocks of 3 cuts to 3.
  return int(std::max<int64_t>(1, std::min(std::max(byBytes, LeastQueuedBlocks), mostBlocks)));
}

BlockWriter::BlockWriter(std::vector<RecordingSink*> sinks, size_t blockFloats, int queuedBlocks,
                         std::function<void(int64_t)> beforeWrite)
    : sinks_(std::move(sinks)), beforeWrite_(std::move(beforeWrite)) {
  if (queuedBlocks <= 0) {
    direct_.reset(new float[std::max<size_t>(blockFloats, 1)]);
    return;
  }
  queue_ = std::make_unique<BlockQueue>(blockFloats, queuedBlocks);
  StopSignalsHeld held;
  thread_ = std::thread(&BlockWriter::WriterLoop, this);
}

BlockWriter::~BlockWriter() { Abandon(); }

void BlockWriter::WriteBlock(int64_t firstRow, const float* values, int rows) {
  if (beforeWrite_) beforeWrite_(firstRow);
  for (RecordingSink* sink : sinks_) sink->WriteRows(firstRow, values, rows);
}

void BlockWriter::WriterLoop() {
  try {
    while (const SampledBlock* block = queue_->NextFilled()) {
      WriteBlock(block->firstRow, block->values, block->rows);
      queue_->Release();
    }
  } catch (...) {
    failure_ = std::current_exception();
    // Stored after failure_, so that whoever reads true also sees the exception, and before
    // Cancel, so that the woken sampler finds it.
    failed_.store(true, std::memory_order_release);
    // Wakes the sampler if it waits for a free block.
    queue_->Cancel();
  }
}

void BlockWriter::Join() {
  if (thread_.joinable()) thread_.join();
}

void BlockWriter::RethrowFailure() {
  if (!failed_.load(std::memory_order_acquire)) return;
  Join();
  if (failure_) {
    std::exception_ptr failure = failure_;
    failure_ = nullptr;
    std::rethrow_exception(failure);
  }
}

float* BlockWriter::NextBlock(std::chrono::milliseconds wait) {
  if (!queue_) return current_ = direct_.get();
  RethrowFailure();
  current_ = queue_->FreeBlock(wait);
  // Checked again because a sink can fail during the wait; the null from the cancelled queue would
  // otherwise look like a timeout.
  RethrowFailure();
  return current_;
}

void BlockWriter::Write(int64_t firstRow, int rows) {
  if (!queue_) {
    WriteBlock(firstRow, current_, rows);
    return;
  }
  RethrowFailure();
  queue_->Publish(firstRow, rows);
  current_ = nullptr;
}

void BlockWriter::Drain() {
  if (!queue_) return;
  queue_->Close();
  Join();
  RethrowFailure();
}

void BlockWriter::Abandon() {
  if (!queue_) return;
  queue_->Cancel();
  Join();
}

}  // namespace lumet
