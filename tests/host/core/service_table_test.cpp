// The service table a host offers: registered services in their slots, a loud
// stub in every other slot, and injected faults that throw.
#include <gtest/gtest.h>

#include "host/core/service_registry.h"
#include "tests/support/host_fixture.h"
#include "toolbox/resources.h"

namespace {

using ServiceTableTest = HostFixture;

TEST_F(ServiceTableTest, RegisteredSlotsHoldTheirServices) {
  for (int slot : {host::NewHandleSlot, host::ShowAlertSlot, host::GetRangeInfoSlot, host::MapExtensionIdSlot,
                   host::SubstituteParamsSlot, host::RegisterExtensionItemSlot}) {
    EXPECT_TRUE(lumet::IsServiceImplemented(slot)) << slot;
    EXPECT_NE(host().ServiceTable()->slots[slot], lumet::MissingServiceStub(slot)) << slot;
  }
  EXPECT_STREQ(lumet::ServiceName(host::ShowAlertSlot), "ShowAlert");
}

TEST_F(ServiceTableTest, EverySlotHasAProcedure) {
  for (int slot = 0; slot < HostServiceSlotCount; ++slot) ASSERT_NE(host().ServiceTable()->slots[slot], nullptr);
}

TEST_F(ServiceTableTest, MissingSlotAbortsNamingIt) {
  auto missing = [this](int slot) { reinterpret_cast<void (*)()>(host().ServiceTable()->slots[slot])(); };
  ASSERT_FALSE(lumet::IsServiceImplemented(699));
  EXPECT_DEATH(missing(699), "^lumet: host service slot 699 is not implemented\n");
  ASSERT_FALSE(lumet::IsServiceImplemented(1));
  EXPECT_DEATH(missing(1), "lumet: host service slot 1 is not implemented");
}

TEST_F(ServiceTableTest, InjectedFaultThrowsUntilCleared) {
  host().ThrowFromService(host::GetHostValueSlot, true);
  try {
    host::GetHostValue(1539);
    FAIL() << "no exception";
  } catch (const lumet::ServiceFault& fault) {
    EXPECT_EQ(fault.slot, host::GetHostValueSlot);
  }
  host().ThrowFromService(host::GetHostValueSlot, false);
  EXPECT_EQ(host::GetHostValue(1539), 16);
}

TEST_F(ServiceTableTest, InjectedFaultWorksInUnimplementedSlots) {
  host().ThrowFromService(698, true);
  EXPECT_THROW(reinterpret_cast<void (*)(int, double)>(host().ServiceTable()->slots[698])(1, 2.0), lumet::ServiceFault);
  host().ThrowFromService(698, false);
  EXPECT_EQ(host().ServiceTable()->slots[698], lumet::MissingServiceStub(698));
}

// Selector 4 maps an identifier and installs the swap procedure: a fault in the
// mapping leaves Main1 through the extension's guard, which shows the host's
// message for an interrupted operation (string 5 of its list 2015).
TEST_F(ServiceTableTest, InjectedFaultIsCaughtByTheExtensionsGuard) {
  host().ThrowFromService(host::MapExtensionIdSlot, true);
  EXPECT_EQ(host().Call(4, nullptr), 0);
  Str255 expected;
  GetIndString(expected, 2015, 5);
  ASSERT_NE(expected[0], 0) << "lumet.rsrc is not in the resource chain";
  ASSERT_EQ(host().Alerts().size(), 1u);
  EXPECT_EQ(host().Alerts()[0], std::string(reinterpret_cast<const char*>(expected + 1), expected[0]));
  host().ThrowFromService(host::MapExtensionIdSlot, false);
  host().ClearAlerts();
  EXPECT_EQ(host().Call(4, nullptr), 0);
  EXPECT_TRUE(host().Alerts().empty());
}

}  // namespace
