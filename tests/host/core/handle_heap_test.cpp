// The host's relocatable blocks: contents survive resizing and moving, locked
// blocks stay put, checking mode catches pointers kept into unlocked blocks,
// injected failures show in MemError, and live blocks are counted.
#include "host/core/handle_heap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "toolbox/memory.h"

namespace lumet {
namespace {

// The step of 7 shares no factor with 256, so the pattern repeats only after 256 bytes and shifted
// contents show up. The bytes run 3, 10, 17 and so on, and the first zero is at index 219, so in
// the short blocks filled here lost contents cannot pass for cleared memory.
void Fill(Handle h, int32_t size) {
  for (int32_t i = 0; i < size; ++i) (*h)[i] = char(i * 7 + 3);
}
// A failed ASSERT leaves only this helper; the calling test goes on.
void ExpectFilled(Handle h, int32_t size) {
  for (int32_t i = 0; i < size; ++i) ASSERT_EQ((*h)[i], char(i * 7 + 3)) << "byte " << i;
}

// The parameter is the checking mode. Every TEST_P below runs once without it and once with it, so
// its expectations must hold whether or not unlocked blocks move.
class HandleHeapTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { heap.SetCheckingMode(GetParam()); }
  HandleHeap heap;
};

TEST_P(HandleHeapTest, NewBlockIsZeroFilledAndSized) {
  Handle h = heap.New(100);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_EQ(heap.Size(h), 100);
  for (int i = 0; i < 100; ++i) ASSERT_EQ((*h)[i], 0);
  heap.Dispose(h);
  EXPECT_EQ(heap.LiveHandleCount(), 0);
}

TEST_P(HandleHeapTest, ResizeKeepsContentsBothWays) {
  Handle h = heap.New(40);
  Fill(h, 40);
  ASSERT_TRUE(heap.Resize(h, 5000));
  EXPECT_EQ(heap.Size(h), 5000);
  ExpectFilled(h, 40);
  // The space gained by growing, bytes 40 to 4999, must read as zero, just like a new block.
  for (int i = 40; i < 5000; ++i) ASSERT_EQ((*h)[i], 0);
  ASSERT_TRUE(heap.Resize(h, 10));
  EXPECT_EQ(heap.Size(h), 10);
  ExpectFilled(h, 10);
  heap.Dispose(h);
}

TEST_P(HandleHeapTest, LockedBlockDoesNotMove) {
  Handle locked = heap.New(64);
  heap.Lock(locked);
  char* pinned = *locked;
  Fill(locked, 64);
  // In checking mode each of these allocations moves the unlocked blocks, which gives the locked
  // one twenty chances to move.
  for (int i = 0; i < 20; ++i) heap.New(32 + i);
  ASSERT_TRUE(heap.Resize(locked, 8));  // shrinking stays in place
  EXPECT_EQ(*locked, pinned);
  ExpectFilled(locked, 8);
  EXPECT_TRUE(heap.IsLocked(locked));
  // Growing past its space would move it: refused, block unchanged.
  EXPECT_FALSE(heap.Resize(locked, 100000));
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_EQ(*locked, pinned);
  EXPECT_EQ(heap.Size(locked), 8);
  heap.Unlock(locked);
  // The same growth that was refused succeeds once the block may move. Only 8 bytes are compared,
  // because the shrink gave up the rest.
  EXPECT_TRUE(heap.Resize(locked, 100000));
  ExpectFilled(locked, 8);
}

TEST_P(HandleHeapTest, InjectedNewHandleFailureAnswersNull) {
  // The second argument is how many allocations pass first, the third how many then fail. With 2
  // and 1 the calls go: success, success, null, success. The failed one adds no live handle, hence
  // the count of 3.
  heap.FailAllocations(AllocationKind::NewHandle, 2, 1);
  Handle first = heap.New(8);
  Handle second = heap.New(8);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(heap.New(8), nullptr);
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_NE(heap.New(8), nullptr);  // only one failure was asked for
  EXPECT_EQ(MemError(), noErr);
  EXPECT_EQ(heap.LiveHandleCount(), 3);
}

TEST_P(HandleHeapTest, InjectedResizeFailureKeepsBlock) {
  Handle h = heap.New(16);
  Fill(h, 16);
  // A count of -1 keeps failing until ClearAllocationFailures, and a resize to a smaller size
  // fails as well.
  heap.FailAllocations(AllocationKind::Resize, 0, -1);
  EXPECT_FALSE(heap.Resize(h, 64));
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_FALSE(heap.Resize(h, 4));
  EXPECT_EQ(heap.Size(h), 16);
  ExpectFilled(h, 16);
  EXPECT_NE(heap.New(8), nullptr);  // NewHandle is not affected
  heap.ClearAllocationFailures();
  EXPECT_TRUE(heap.Resize(h, 64));
  EXPECT_EQ(MemError(), noErr);
}

TEST_P(HandleHeapTest, AnyKindFailsBoth) {
  Handle h = heap.New(16);
  // New and Resize draw on one shared count of 2: New uses the first failure, Resize the second,
  // and the third call succeeds.
  heap.FailAllocations(AllocationKind::Any, 0, 2);
  EXPECT_EQ(heap.New(8), nullptr);
  EXPECT_FALSE(heap.Resize(h, 32));
  EXPECT_TRUE(heap.Resize(h, 32));
}

TEST_P(HandleHeapTest, RefusesNegativeAndHugeSizes) {
  EXPECT_EQ(heap.New(-1), nullptr);
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_EQ(heap.New(HandleHeap::MaxBlockSize + 1), nullptr);
  Handle h = heap.New(4);
  EXPECT_FALSE(heap.Resize(h, -5));
  EXPECT_EQ(heap.Size(h), 4);
}

// Null is let through, unlike a stale or foreign handle, which aborts. Size answers 0 for it, so
// MemError is what tells a null handle from an empty block.
TEST_P(HandleHeapTest, NullHandlesAreHarmless) {
  heap.Dispose(nullptr);
  EXPECT_EQ(heap.Size(nullptr), 0);
  EXPECT_EQ(MemError(), nilHandleErr);
  EXPECT_FALSE(heap.Resize(nullptr, 10));
}

TEST_P(HandleHeapTest, CountsLiveHandlesAndBytes) {
  Handle a = heap.New(10);
  Handle b = heap.New(30);
  EXPECT_EQ(heap.LiveHandleCount(), 2);
  // The total is the sum of the sizes asked for, 10 + 30 = 40, with no overhead or rounding.
  EXPECT_EQ(heap.LiveBytes(), 40);
  heap.Dispose(a);
  EXPECT_EQ(heap.LiveHandleCount(), 1);
  EXPECT_EQ(heap.LiveBytes(), 30);
  heap.Dispose(b);
  EXPECT_EQ(heap.LiveHandleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, HandleHeapTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Checking" : "Plain"; });

TEST(HandleHeapChecking, UnlockedBlocksMoveOnEveryAllocationAndResize) {
  HandleHeap heap;
  heap.SetCheckingMode(true);
  Handle h = heap.New(32);
  Fill(h, 32);
  // This address is only compared after the move, never read through.
  char* before = *h;
  heap.New(1);
  EXPECT_NE(*h, before);
  ExpectFilled(h, 32);
  before = *h;
  ASSERT_TRUE(heap.Resize(h, 32));  // even a resize to the same size
  EXPECT_NE(*h, before);
  ExpectFilled(h, 32);
}

TEST(HandleHeapChecking, PointerKeptIntoUnlockedBlockFaults) {
  HandleHeap heap;
  heap.SetCheckingMode(true);
  Handle h = heap.New(32);
  // volatile keeps the compiler from dropping a write whose result nobody reads; without it there
  // might be no access to fault.
  volatile char* kept = *h;
  heap.New(1);  // h moves; kept now points at retired storage
  // The write runs in a child process, so the fault ends that child and not the test program.
  EXPECT_DEATH(kept[0] = 1, "");
}

TEST(HandleHeapChecking, PointerIntoLockedBlockStaysGood) {
  HandleHeap heap;
  heap.SetCheckingMode(true);
  Handle h = heap.New(32);
  heap.Lock(h);
  char* kept = *h;
  heap.New(1);
  kept[0] = 42;
  EXPECT_EQ((*h)[0], 42);
}

TEST(HandleHeapFaults, DisposingTwiceAborts) {
  HandleHeap heap;
  Handle h = heap.New(8);
  heap.Dispose(h);
  // The expected text is a regular expression matched against the child's error output; ".*"
  // stands for the handle's address, which varies.
  EXPECT_DEATH(heap.Dispose(h), "DisposeHandle of .* which is not a live handle");
}

TEST(HandleHeapFaults, ForeignHandleAborts) {
  HandleHeap heap;
  // The address of a local pointer has the type of a Handle, but this heap never gave it out, so
  // Size must refuse it by looking it up.
  Ptr master = nullptr;
  EXPECT_DEATH(heap.Size(&master), "GetHandleSize of .* which is not a live handle");
}

}  // namespace
}  // namespace lumet
