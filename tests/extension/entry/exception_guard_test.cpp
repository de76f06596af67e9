// A host service that throws during a call: Main1 shows the host's message for
// an interrupted operation, answers 0, and the next call works.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/host_fixture.h"
#include "toolbox/resources.h"

namespace {

// String 5 of list 2015 in the host's resource file.
std::string InterruptedOperationText(int16_t hostResourceFile) {
  const int16_t previous = CurResFile();
  UseResFile(hostResourceFile);
  Str255 text = {0};
  GetIndString(text, 2015, 5);
  UseResFile(previous);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class ExceptionGuard : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    host().ClearAlerts();
  }
};

TEST_F(ExceptionGuard, ThrowingServiceShowsTheHostMessage) {
  const std::string expected = InterruptedOperationText(host().HostResourceFile());
  ASSERT_FALSE(expected.empty());

  host().ThrowFromService(host::MapExtensionIdSlot, true);
  EXPECT_EQ(host().Call(4, nullptr), 0);
  host().ThrowFromService(host::MapExtensionIdSlot, false);
  EXPECT_EQ(host().Alerts(), std::vector<std::string>{expected});

  host().ClearAlerts();
  EXPECT_EQ(host().Call(1, nullptr), 65540);
  EXPECT_EQ(host().Call(4, nullptr), 0);
  EXPECT_TRUE(host().Alerts().empty());
}

TEST_F(ExceptionGuard, FailingAlertStillAnswersTheHost) {
  host().ThrowFromService(host::MapExtensionIdSlot, true);
  host().ThrowFromService(host::ShowAlertSlot, true);
  EXPECT_EQ(host().Call(4, nullptr), 0);
  host().ThrowFromService(host::ShowAlertSlot, false);
  host().ThrowFromService(host::MapExtensionIdSlot, false);
  EXPECT_EQ(host().Call(2, nullptr), 1);
}

}  // namespace
