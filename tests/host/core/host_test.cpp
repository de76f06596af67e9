// The Host around the calls: the message queue, per-host state of other
// modules, resource switching, identifiers, alerts and host values.
#include "core/host.h"

#include <gtest/gtest.h>

#include "core/host_values.h"
#include "core/toolbox_bridge.h"
#include "support/host_fixture.h"

namespace {

class HostTest : public HostFixture {
 protected:
  // Records the selector of every call and, for selector 9, the message code.
  void Observe(std::function<void(int16_t)> during = {}) {
    host().SetCallObserver([this, during](int16_t selector, void* params) {
      seen.push_back(selector);
      if (selector == 9) codes.push_back(static_cast<MessageCallBlock*>(params)->message->code);
      if (during) during(selector);
    });
  }
  static MessageBlock Message(uint16_t code) {
    MessageBlock message{};
    message.code = code;
    return message;
  }
  std::vector<int16_t> seen;
  std::vector<uint16_t> codes;
  Handle instance = reinterpret_cast<Handle>(0x1000);
};

TEST_F(HostTest, PostedMessageArrivesAfterTheOutermostCall) {
  Observe([this](int16_t selector) {
    if (selector == 10) {
      host().PostMessage(instance, Message(16385));
      EXPECT_EQ(host().PendingMessageCount(), 1u);
      host().Call(15, nullptr);  // a nested call does not deliver
    }
  });
  host().Call(10, nullptr);
  EXPECT_EQ(seen, (std::vector<int16_t>{10, 15, 9}));
  EXPECT_EQ(codes, (std::vector<uint16_t>{16385}));
  EXPECT_EQ(host().PendingMessageCount(), 0u);
}

TEST_F(HostTest, MessagesPostedWhileDeliveringFollowInOrder) {
  Observe([this](int16_t selector) {
    if (selector == 10) {
      host().PostMessage(instance, Message(1));
      host().PostMessage(instance, Message(2));
    }
    if (selector == 9 && codes.back() == 1) host().PostMessage(instance, Message(3));
  });
  host().Call(10, nullptr);
  EXPECT_EQ(codes, (std::vector<uint16_t>{1, 2, 3}));
}

TEST_F(HostTest, MessagePostedOutsideACallIsDeliveredAtOnce) {
  Observe();
  host().PostMessage(instance, Message(6));
  EXPECT_EQ(seen, (std::vector<int16_t>{9}));
}

TEST_F(HostTest, MessagesForADisposedInstanceAreDropped) {
  Observe([this](int16_t selector) {
    if (selector == 7) host().PostMessage(instance, Message(7));
  });
  host().DisposeInstance(instance);
  EXPECT_EQ(seen, (std::vector<int16_t>{7}));
}

struct CounterState {
  int value = 0;
};
struct StateWithHost {
  explicit StateWithHost(lumet::Host& h) : owner(&h) {}
  lumet::Host* owner;
};

TEST_F(HostTest, ModulesKeepStatePerHost) {
  host().Extension<CounterState>().value = 5;
  EXPECT_EQ(host().Extension<CounterState>().value, 5);
  EXPECT_EQ(host().Extension<StateWithHost>().owner, &host());
  lumet::Host other;
  EXPECT_EQ(other.Extension<CounterState>().value, 0);
}

TEST_F(HostTest, ResourceSwitchingNests) {
  int16_t hostFile = lumet::CurrentResourceFile();
  host::UseExtensionResources(host().ExtensionRef());
  EXPECT_EQ(lumet::CurrentResourceFile(), host().ExtensionResourceFile());
  host::UseExtensionResources(host().ExtensionRef());
  host::RestoreHostResources(host().ExtensionRef());
  EXPECT_EQ(lumet::CurrentResourceFile(), host().ExtensionResourceFile());
  host::RestoreHostResources(host().ExtensionRef());
  EXPECT_EQ(lumet::CurrentResourceFile(), hostFile);
}

TEST_F(HostTest, ExtensionFileIsCurrentDuringACall) {
  int16_t during = lumet::NoResourceFile;
  int16_t before = lumet::CurrentResourceFile();
  host().SetCallObserver([&](int16_t, void*) { during = lumet::CurrentResourceFile(); });
  host().Call(5, nullptr);
  EXPECT_EQ(during, host().ExtensionResourceFile());
  EXPECT_EQ(lumet::CurrentResourceFile(), before);
}

TEST_F(HostTest, ExtensionIdsMapAndRouteBack) {
  EXPECT_EQ(host::MapExtensionId(16385, 7), 23385);
  EXPECT_EQ(host::MapExtensionId(57346, 7), 64346);
  uint16_t wrapped = host::MapExtensionId(57346, 9);  // beyond 16 bits: wraps
  EXPECT_EQ(wrapped, uint16_t(57346 + 9000));
  std::optional<lumet::ExtensionIdMapping> back = host().UnmapExtensionId(23385);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->extensionId, 16385);
  EXPECT_EQ(back->extensionRef, 7);
  EXPECT_EQ(host().UnmapExtensionId(wrapped)->extensionRef, 9);
  EXPECT_FALSE(host().UnmapExtensionId(1).has_value());
}

TEST_F(HostTest, ExtensionItemsAreRecorded) {
  const unsigned char text[] = "\x0FWavelore\xC9 setup";
  int32_t first = host::RegisterExtensionItem(text, 32, 23385);
  int32_t second = host::RegisterExtensionItem(text, 32, 23388);
  EXPECT_NE(first, 0);
  EXPECT_NE(first, second);
  ASSERT_EQ(host().ExtensionItems().size(), 2u);
  EXPECT_EQ(host().ExtensionItems()[0].text, "Wavelore\xC9 setup");
  EXPECT_EQ(host().ExtensionItems()[0].hostId, 23385);
  EXPECT_EQ(host().ExtensionItems()[0].kind, 32);
  EXPECT_EQ(host().ExtensionItems()[0].commandRef, first);
}

TEST_F(HostTest, AlertsAreCollectedAndSunk) {
  std::vector<std::string> sunk;
  host().SetAlertSink([&](const std::string& text) { sunk.push_back(text); });
  host::ShowAlert(reinterpret_cast<const unsigned char*>("\x05" "Oops\xC9"));
  host::ShowAlert(reinterpret_cast<const unsigned char*>("\x00"));
  EXPECT_EQ(host().Alerts(), (std::vector<std::string>{"Oops\xC9", ""}));
  EXPECT_EQ(sunk, host().Alerts());
  host().ClearAlerts();
  EXPECT_TRUE(host().Alerts().empty());
}

TEST_F(HostTest, HostValuesComeFromTheSettings) {
  EXPECT_EQ(host::GetHostValue(1539), 16);
  EXPECT_EQ(host::GetHostValue(4), '.');
  EXPECT_EQ(host::GetHostValue(5), ',');
  EXPECT_EQ(host::GetHostValue(12345), 0);
  LoadHost({.channelCount = 32, .decimalSeparator = ',', .listSeparator = ';'});
  EXPECT_EQ(host::GetHostValue(1539), 32);
  EXPECT_EQ(host::GetHostValue(4), ',');
  EXPECT_EQ(host::GetHostValue(5), ';');
}

TEST_F(HostTest, KeptResourceHandlesStayValidUntilReleased) {
  Handle resource = host::NewHandle(10);
  host::KeepResourceHandle(resource);
  host::NewHandle(10);
  ASSERT_EQ(host().KeptResourceHandles(), (std::vector<Handle>{resource}));
  EXPECT_EQ(host::GetHandleSize(resource), 10);
  host::DisposeHandle(resource);
  EXPECT_TRUE(host().KeptResourceHandles().empty());
}

TEST_F(HostTest, ExtensionNameFallsBackToTheBundleName) {
  Str255 name;
  host::GetExtensionName(host().ExtensionRef(), name);
  std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
  // String 1 of list 210 when the resource file has it, else the bundle's name.
  EXPECT_FALSE(text.empty());
}

}  // namespace
