// Loading and releasing resources with the real toolbox and host: the message
// for a missing resource, detached copies, and release routines that leave
// their variable null.
#include "extension/support/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "extension/support/host_link.h"
#include "lumet/wire_codes.h"
#include "tests/support/host_fixture.h"
#include "toolbox/resources.h"

namespace {

// The routines run in this process, calling the fixture's host through its table.
class ResourceRoutines : public HostFixture {
 protected:
  // With the list emptied, a test can compare it whole, which also catches a second report of the
  // same fault.
  void SetUp() override {
    HostFixture::SetUp();
    host().ClearAlerts();
  }
};

struct MissingCase {
  int16_t id;
  const char* message;
};

// The fixture already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base a second time.
class MissingResource : public ResourceRoutines, public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingResource, IsReportedOnceByTypeAndId) {
  EXPECT_EQ(LoadStringList(GetParam().id), nullptr);
  EXPECT_EQ(host().Alerts(), std::vector<std::string>{GetParam().message});
}

// The negative id shows that the number is written with its sign.
INSTANTIATE_TEST_SUITE_P(Ids, MissingResource,
                         testing::Values(MissingCase{4321, "Could not find STR# resource with ID=4321"},
                                         MissingCase{-5, "Could not find STR# resource with ID=-5"}));

// The type in the message comes from the code asked for, not from a fixed text.
TEST_F(ResourceRoutines, MissingResourceNamesItsType) {
  EXPECT_EQ(LoadResourceCopy(FourCharCode("MENU"), 999), nullptr);
  EXPECT_EQ(host().Alerts(), std::vector<std::string>{"Could not find MENU resource with ID=999"});
}

TEST_F(ResourceRoutines, FoundResourceIsADetachedCopy) {
  const int16_t previous = CurResFile();
  // Get1Resource searches only the current resource file, so the extension's file must be selected
  // for both lookups. The previous one is put back before the checks, where an ASSERT could leave
  // early.
  UseResFile(host().ExtensionResourceFile());
  Handle list = LoadStringList(ExtensionStringList);
  Handle again = Get1Resource(FourCharCode("STR#"), ExtensionStringList);
  UseResFile(previous);

  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(host().Alerts().empty());
  EXPECT_NE(again, list);  // no longer the resource: the file hands out a new one
  // -1 is the answer for a handle that is not a resource.
  EXPECT_EQ(GetMaxResourceSize(list), -1);
  const auto& kept = host().KeptResourceHandles();
  EXPECT_NE(std::find(kept.begin(), kept.end(), list), kept.end());
  // The handle is passed by reference, which lets the routine null the caller's variable.
  ReleaseHandle(list);
  EXPECT_EQ(list, nullptr);
}

// Unlike LoadResourceCopy, which reports a missing MENU, this loader returns null without an
// alert.
TEST_F(ResourceRoutines, MissingMenuIsSilent) {
  const int16_t previous = CurResFile();
  UseResFile(host().ExtensionResourceFile());
  MenuRef menu = LoadMenuCopy(4444);
  UseResFile(previous);
  EXPECT_EQ(menu, nullptr);
  EXPECT_TRUE(host().Alerts().empty());
}

TEST_F(ResourceRoutines, MenuCopyBelongsToTheCallerUntilReleased) {
  const int16_t previous = CurResFile();
  UseResFile(host().ExtensionResourceFile());
  MenuRef menu = LoadMenuCopy(213);
  UseResFile(previous);
  ASSERT_NE(menu, nullptr);
  ReleaseMenu(menu);
  EXPECT_EQ(menu, nullptr);
}

TEST_F(ResourceRoutines, ReleaseHandleDisposesAndClears) {
  Handle block = host::NewHandle(16);
  ASSERT_NE(block, nullptr);
  ReleaseHandle(block);
  EXPECT_EQ(block, nullptr);
}

TEST_F(ResourceRoutines, ReleasingNothingCallsNothing) {
  // Disposal now throws, so a release routine that passed its null on to the host would fail the
  // test.
  host().ThrowFromService(host::DisposeHandleSlot, true);
  Handle block = nullptr;
  MenuRef menu = nullptr;
  DialogRef dialog = nullptr;
  EXPECT_NO_THROW(ReleaseHandle(block));
  ReleaseMenu(menu);
  ReleaseDialog(dialog);
  // Disposal must work again before the fixture is torn down.
  host().ThrowFromService(host::DisposeHandleSlot, false);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(menu, nullptr);
  EXPECT_EQ(dialog, nullptr);
}

}  // namespace
