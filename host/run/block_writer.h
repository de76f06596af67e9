// Hands each block of sampled rows to the file outputs: on a writer thread of
// its own when a second CPU can take it, else at once on the sampling thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "host/run/block_queue.h"
#include "host/sinks/recording_sink.h"

namespace lumet {

// How many blocks of blockFloats floats the writer thread's queue holds: about
// 32 MB of them, at least 4, and no more than the run can fill (mostBlocks).
int QueuedBlocksFor(size_t blockFloats, int64_t mostBlocks);

class BlockWriter {
 public:
  // sinks are written in their order, each block with up to blockFloats floats.
  // queuedBlocks 0 writes every block on the calling thread as it is handed
  // over; more starts a writer thread with a queue of that many blocks.
  // beforeWrite (may be empty) is told each block's first row just before the
  // block is written, on the thread that writes it.
  BlockWriter(std::vector<RecordingSink*> sinks, size_t blockFloats, int queuedBlocks,
              std::function<void(int64_t firstRow)> beforeWrite);
  ~BlockWriter();  // Abandon()
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  bool Overlapped() const { return queue_ != nullptr; }

  // A block to sample into. Overlapped, it may wait up to wait for the writer to
  // free one and answers null when none came free by then. Throws what a sink
  // threw on the writer thread, once that thread has ended.
  float* NextBlock(std::chrono::milliseconds wait);
  // The block NextBlock answered now holds rows rows from firstRow: written at
  // once, or queued for the writer thread.
  void Write(int64_t firstRow, int rows);
  // Every block handed over is written and the writer thread has ended; throws
  // what a sink threw on it.
  void Drain();
  // The writer thread stops after the block it is writing and has ended; blocks
  // still queued are not written. Safe to call twice.
  void Abandon();

 private:
  void WriteBlock(int64_t firstRow, const float* values, int rows);
  void WriterLoop();
  void Join();
  void RethrowFailure();

  std::vector<RecordingSink*> sinks_;
  std::function<void(int64_t)> beforeWrite_;
  std::unique_ptr<float[]> direct_;  // the one block when there is no writer thread
  std::unique_ptr<BlockQueue> queue_;
  float* current_ = nullptr;  // the block NextBlock answered last
  std::thread thread_;
  std::atomic<bool> failed_{false};
  std::exception_ptr failure_;  // what a sink threw on the writer thread; read once it has ended
};

}  // namespace lumet
