// The ring of blocks between the sampling thread and the writer thread: order,
// a full ring holding the sampler back, closing and cancelling.
#include "host/run/block_queue.h"

#include <gtest/gtest.h>

#include <thread>

namespace lumet {
namespace {

using std::chrono::milliseconds;

// Briefly is for calls whose answer is already settled, Long for waits that another thread is
// expected to end.
constexpr milliseconds Briefly(1);
constexpr milliseconds Long(10000);

TEST(BlockQueueTest, AFullRingGivesNoFreeBlockUntilTheWriterReleasesOne) {
  BlockQueue queue(4, 2);
  float* first = queue.FreeBlock(Briefly);
  ASSERT_NE(first, nullptr);
  first[0] = 1.5f;
  queue.Publish(0, 3);
  float* second = queue.FreeBlock(Briefly);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  second[0] = 2.5f;
  queue.Publish(3, 1);
  EXPECT_EQ(queue.FreeBlock(Briefly), nullptr) << "both blocks are queued";

  const SampledBlock* taken = queue.NextFilled();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->firstRow, 0);
  EXPECT_EQ(taken->rows, 3);
  EXPECT_EQ(taken->values[0], 1.5f);
  // Taking a block does not free it. It stays the writer's until Release, so its values cannot be
  // overwritten while they are being read.
  EXPECT_EQ(queue.FreeBlock(Briefly), nullptr) << "the first block is still being written";
  queue.Release();
  EXPECT_EQ(queue.FreeBlock(Briefly), first) << "the released block comes round again";

  taken = queue.NextFilled();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->firstRow, 3);
  EXPECT_EQ(taken->rows, 1);
  EXPECT_EQ(taken->values[0], 2.5f);
}

TEST(BlockQueueTest, AClosedQueueStillGivesWhatIsQueuedThenNothing) {
  // Three blocks go into a ring of four, so publishing never has to wait for a reader.
  BlockQueue queue(1, 4);
  for (int64_t row = 0; row < 3; ++row) {
    ASSERT_NE(queue.FreeBlock(Briefly), nullptr);
    queue.Publish(row * 10, 10);
  }
  queue.Close();
  for (int64_t row = 0; row < 3; ++row) {
    const SampledBlock* taken = queue.NextFilled();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->firstRow, row * 10);
    queue.Release();
  }
  EXPECT_EQ(queue.NextFilled(), nullptr);
}

TEST(BlockQueueTest, ACancelledQueueDropsWhatIsQueuedAndWakesBothSides) {
  BlockQueue queue(1, 1);
  ASSERT_NE(queue.FreeBlock(Briefly), nullptr);
  queue.Publish(0, 1);
  // The sampler waits for the one block, the writer thread cancels.
  std::thread canceller([&queue] {
    std::this_thread::sleep_for(milliseconds(20));
    queue.Cancel();
  });
  EXPECT_EQ(queue.FreeBlock(Long), nullptr);
  canceller.join();
  // Unlike Close, which lets queued blocks drain first, Cancel makes NextFilled give null at once.
  EXPECT_EQ(queue.NextFilled(), nullptr) << "the queued block is dropped";
}

TEST(BlockQueueTest, BlocksCrossToAnotherThreadWholeAndInOrder) {
  constexpr int Blocks = 2000;
  constexpr size_t Floats = 64;
  BlockQueue queue(Floats, 3);
  int64_t expected = 0;
  // The writer thread alone touches intact and expected while it runs; the test reads them after
  // the join, so they need no lock.
  bool intact = true;
  std::thread writer([&] {
    while (const SampledBlock* block = queue.NextFilled()) {
      // The first row serves as a serial number from which all else follows: block 9 must have 9 %
      // 7 + 1 = 3 rows and values 9 to 72.
      intact = intact && block->firstRow == expected && block->rows == int(block->firstRow % 7) + 1;
      for (size_t i = 0; i < Floats; ++i) intact = intact && block->values[i] == float(block->firstRow) + float(i);
      expected = block->firstRow + 1;
      // Release comes last, since the sampler may refill the block as soon as it is given back.
      queue.Release();
    }
  });
  for (int64_t n = 0; n < Blocks; ++n) {
    float* values = queue.FreeBlock(Long);
    if (values == nullptr) {
      ADD_FAILURE() << "no block came free for block " << n;
      // Leaves the loop rather than the test: a std::thread destroyed before it is joined ends the
      // program.
      break;
    }
    for (size_t i = 0; i < Floats; ++i) values[i] = float(n) + float(i);
    queue.Publish(n, int(n % 7) + 1);
  }
  // Without Close the writer would keep waiting in NextFilled and the join would not return.
  queue.Close();
  writer.join();
  EXPECT_TRUE(intact);
  EXPECT_EQ(expected, Blocks);
}

}  // namespace
}  // namespace lumet
