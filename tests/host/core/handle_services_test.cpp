// The handle services as the extension calls them through the table, MoveBytes
// with overlapping areas, and MemError after each call.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "tests/support/host_fixture.h"
#include "toolbox/memory.h"

namespace {

using HandleServicesTest = HostFixture;

// The 12 bytes are the 11 letters of the text and its closing zero, so the block can be compared
// as a C string after it has grown to 300.
TEST_F(HandleServicesTest, BlocksThroughTheTable) {
  Handle h = host::NewHandle(12);
  ASSERT_NE(h, nullptr);
  std::memcpy(*h, "hello world", 12);
  host::SetHandleSize(h, 300);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_EQ(host::GetHandleSize(h), 300);
  EXPECT_STREQ(*h, "hello world");
  host::LockHandle(h);
  char* pinned = *h;
  host::NewHandle(1);
  EXPECT_EQ(*h, pinned);
  host::UnlockHandle(h);
  host::DisposeHandle(h);
  // The one block left is the NewHandle(1) above, which is never disposed of.
  EXPECT_EQ(host().Heap().LiveHandleCount(), 1);
}

TEST_F(HandleServicesTest, FailuresShowInMemError) {
  // host() is the fixture's Host, while host:: is the namespace of the services. Both names can be
  // used side by side because C++ ignores functions when it looks up a name before "::".
  host().Heap().FailAllocations(lumet::AllocationKind::NewHandle, 0, 1);
  EXPECT_EQ(host::NewHandle(8), nullptr);
  EXPECT_EQ(MemError(), memFullErr);
  Handle h = host::NewHandle(8);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(MemError(), noErr);
  host().Heap().FailAllocations(lumet::AllocationKind::Resize, 0, 1);
  host::SetHandleSize(h, 1000);
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_EQ(host::GetHandleSize(h), 8);
}

struct Overlap {
  int source;
  int destination;
  int count;
};

class MoveBytesTest : public HostFixture, public ::testing::WithParamInterface<Overlap> {};

TEST_P(MoveBytesTest, CopiesAsIfThroughABuffer) {
  const Overlap& c = GetParam();
  char buffer[64];
  // Each byte holds its own index, so a byte copied from the wrong place is recognised.
  std::iota(buffer, buffer + 64, char(0));
  char expected[64];
  std::memcpy(expected, buffer, 64);
  char scratch[64];
  std::memcpy(scratch, buffer + c.source, size_t(c.count));
  std::memcpy(expected + c.destination, scratch, size_t(c.count));
  host::MoveBytes(buffer + c.source, buffer + c.destination, c.count);
  EXPECT_EQ(std::memcmp(buffer, expected, 64), 0);
}

// In the first case bytes 10 to 39 belong to both areas, and a plain forward copy would overwrite
// byte 10 before reading it. The second case breaks a backward copy in the same way. Each area
// must end within the 64 bytes of the buffer.
INSTANTIATE_TEST_SUITE_P(Overlaps, MoveBytesTest,
                         ::testing::Values(Overlap{0, 10, 40},    // destination after source
                                           Overlap{10, 0, 40},    // destination before source
                                           Overlap{5, 5, 20},     // the same area
                                           Overlap{0, 40, 20}));  // apart

TEST_F(HandleServicesTest, MoveBytesIgnoresNonPositiveCounts) {
  char buffer[4] = {1, 2, 3, 4};
  host::MoveBytes(buffer, buffer + 1, 0);
  // Turned into an unsigned size, -3 would become a huge count, so the sign has to be checked
  // before copying.
  host::MoveBytes(buffer, buffer + 1, -3);
  // Copying even one byte would have put 1 here.
  EXPECT_EQ(buffer[1], 2);
}

}  // namespace
