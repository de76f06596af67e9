// Blocks of sampled rows on their way from the sampling thread to the writer
// thread: a fixed ring of blocks made once, so a run allocates nothing per block.
#include "host/run/block_queue.h"

#include <algorithm>

namespace lumet {

BlockQueue::BlockQueue(size_t blockFloats, int blocks)
    // Left uninitialised: the pages of a block are touched only once rows are
    // sampled into it, so a short run does not pay for the whole ring.
    : values_(new float[blockFloats * size_t(std::max(blocks, 1))]), blocks_(size_t(std::max(blocks, 1))) {
  for (size_t i = 0; i < blocks_.size(); ++i) blocks_[i].values = values_.get() + i * blockFloats;
}

float* BlockQueue::FreeBlock(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  const auto hasFree = [this] { return cancelled_ || published_ - released_ < blocks_.size(); };
  if (!freed_.wait_for(lock, wait, hasFree) || cancelled_) return nullptr;
  return blocks_[published_ % blocks_.size()].values;
}

void BlockQueue::Publish(int64_t firstRow, int rows) {
  {
    std::lock_guard lock(mutex_);
    if (cancelled_ || published_ - released_ >= blocks_.size()) return;
    SampledBlock& block = blocks_[published_ % blocks_.size()];
    block.firstRow = firstRow;
    block.rows = rows;
    ++published_;
  }
  filled_.notify_one();
}

void BlockQueue::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  filled_.notify_one();
}

void BlockQueue::Cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  filled_.notify_one();
  freed_.notify_one();
}

const SampledBlock* BlockQueue::NextFilled() {
  std::unique_lock lock(mutex_);
  filled_.wait(lock, [this] { return cancelled_ || closed_ || released_ != published_; });
  if (cancelled_ || released_ == published_) return nullptr;
  return &blocks_[released_ % blocks_.size()];
}

void BlockQueue::Release() {
  {
    std::lock_guard lock(mutex_);
    if (released_ != published_) ++released_;
  }
  freed_.notify_one();
}

}  // namespace lumet
