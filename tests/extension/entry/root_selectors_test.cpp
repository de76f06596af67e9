// Main1 through the built bundle and the host stand-in: the answers of the root
// layer, the recording of the service table, and the reference number.
#include <gtest/gtest.h>

#include "lumet/selectors.h"
#include "tests/extension/entry/service_spy.h"
#include "tests/support/host_fixture.h"

namespace {

using RootSelectors = HostFixture;

TEST_F(RootSelectors, AnswersOfTheQuerySelectors) {
  // Their blocks are not read: a null block would fault if they were.
  EXPECT_EQ(host().Call(1, nullptr), 65540);
  EXPECT_EQ(host().Call(2, nullptr), 1);
  EXPECT_EQ(host().Call(3, nullptr), 0);
  EXPECT_EQ(host().Call(4, nullptr), 0);
}

class UnknownSelector : public RootSelectors, public testing::WithParamInterface<int16_t> {};

TEST_P(UnknownSelector, AnswersZeroAndRecordsTheTable) {
  HostServiceTable** recorded = RecordedTableOfBundle();
  HostServiceTable other = *host().ServiceTable();
  EXPECT_EQ(BundleMain1()(GetParam(), nullptr, &other), 0);
  EXPECT_EQ(*recorded, &other);
  EXPECT_EQ(host().Call(GetParam(), nullptr), 0);
  EXPECT_EQ(*recorded, host().ServiceTable());
}

INSTANTIATE_TEST_SUITE_P(Selectors, UnknownSelector, testing::Values(5, 17, -1, 300, -32768, 32767));

class ReferenceNumber : public RootSelectors, public testing::WithParamInterface<int16_t> {};

TEST_P(ReferenceNumber, ReachesTheServicesOfSwapperRegistration) {
  ReferenceBlock block{GetParam()};
  EXPECT_EQ(host().Call(0, &block), 0);

  ReferenceSpy spy(host().ServiceTable());
  EXPECT_EQ(host().Call(4, nullptr), 0);
  EXPECT_EQ(spy.ValuesFor(host::MapExtensionIdSlot), std::vector<int32_t>{GetParam()});
  EXPECT_EQ(spy.ValuesFor(host::InstallBlockSwapperSlot).size(), 1u);
  EXPECT_NE(spy.InstalledSwapper(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Values, ReferenceNumber, testing::Values(0, 0x1234, -2, 32767));

TEST_F(RootSelectors, SwapperIsRegisteredUnderTheMappedSettingsIdentifier) {
  ReferenceBlock block{0x1234};
  host().Call(0, &block);
  ReferenceSpy spy(host().ServiceTable());
  host().Call(4, nullptr);
  EXPECT_EQ(spy.ValuesFor(host::InstallBlockSwapperSlot), std::vector<int32_t>{host().MapExtensionId(57346, 0x1234)});
}

}  // namespace
