// Blocks of sampled rows on their way from the sampling thread to the writer
// thread: a fixed ring of blocks made once, so a run allocates nothing per block.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace lumet {

struct SampledBlock {
  int64_t firstRow = 0;     // the run's row number of the block's first row
  int rows = 0;             // rows held
  float* values = nullptr;  // rows × channels floats, row-major
};

// One sampler fills blocks and one writer empties them, in order. A block the
// sampler has been given stays its own until it publishes it; a block the
// writer has been given stays the writer's until it releases it.
class BlockQueue {
 public:
  // blocks blocks of blockFloats floats each (at least one block).
  BlockQueue(size_t blockFloats, int blocks);
  BlockQueue(const BlockQueue&) = delete;
  BlockQueue& operator=(const BlockQueue&) = delete;

  int Capacity() const { return int(blocks_.size()); }

  // The sampler's side. FreeBlock answers the values of the next free block,
  // waiting up to wait for one while every block is queued or being written;
  // null when none came free by then or the queue was cancelled. Publish queues
  // that block with its first row and row count.
  float* FreeBlock(std::chrono::milliseconds wait);
  void Publish(int64_t firstRow, int rows);
  // No more blocks come: the writer is given those queued, then none.
  void Close();
  // Both sides stop at once: the writer is given no more blocks (those queued
  // are dropped), the sampler no free one.
  void Cancel();

  // The writer's side. NextFilled waits for the oldest queued block and answers
  // it; null once the queue is closed and empty, or cancelled. Release gives
  // that block back to the sampler.
  const SampledBlock* NextFilled();
  void Release();

 private:
  std::unique_ptr<float[]> values_;  // every block's values, one after the other
  std::vector<SampledBlock> blocks_;
  std::mutex mutex_;
  std::condition_variable freed_;   // a block was released, or the queue cancelled
  std::condition_variable filled_;  // a block was published, or the queue closed or cancelled
  // Blocks published and released so far; the ring's slot of count n is n % Capacity().
  uint64_t published_ = 0;
  uint64_t released_ = 0;
  bool closed_ = false;
  bool cancelled_ = false;
};

}  // namespace lumet
