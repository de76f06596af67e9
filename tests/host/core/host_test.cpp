// The Host around the calls: the message queue, per-host state of other
// modules, resource switching, identifiers, alerts and host values.
#include "host/core/host.h"

#include <gtest/gtest.h>

#include "host/core/host_values.h"
#include "lumet/wire_codes.h"
#include "tests/support/host_fixture.h"
#include "toolbox/resources.h"

namespace {

// Selectors the extension answers without an instance: 5 is answered by no
// operation, 3 by one that does nothing.
constexpr int16_t OuterSelector = 5;
constexpr int16_t NestedSelector = 3;
// A message code the extension has no use for.
constexpr uint16_t IgnoredCode = 1;

// Observe is meant to be called after CREATE_INSTANCE, so that the calls which create the instance
// stay out of the records.
class HostTest : public HostFixture {
 protected:
  // Records the selector of every call and, for selector 9, the message's
  // channel field (which tells the test's messages apart).
  void Observe(std::function<void(int16_t)> during = {}) {
    // The observer keeps its own copy of the callback, but what the callback captured by reference
    // belongs to the test body and must outlive the calls observed.
    host().SetCallObserver([this, during](int16_t selector, void* params) {
      seen.push_back(selector);
      // The parameter block has a different type for each selector, so the cast is valid for
      // selector 9 alone.
      if (selector == 9) tags.push_back(static_cast<MessageCallBlock*>(params)->message->channel);
      // The callback runs after the call is recorded, so during a delivery it finds the current
      // message's tag in tags.back().
      if (during) during(selector);
    });
  }
  static MessageBlock Message(int32_t tag) {
    MessageBlock message{};
    message.code = IgnoredCode;
    message.channel = tag;
    return message;
  }
  std::vector<int16_t> seen;
  std::vector<int32_t> tags;
};

TEST_F(HostTest, PostedMessageArrivesAfterTheOutermostCall) {
  CREATE_INSTANCE(instance);
  // The message is posted while selector 5 is running, so it has to wait. The nested call to
  // selector 3 ends first and must not deliver it, which gives the order 5, 3, 9.
  Observe([&](int16_t selector) {
    if (selector == OuterSelector) {
      host().PostMessage(instance, Message(41));
      EXPECT_EQ(host().PendingMessageCount(), 1u);
      host().Call(NestedSelector, nullptr);  // a nested call does not deliver
    }
  });
  host().Call(OuterSelector, nullptr);
  EXPECT_EQ(seen, (std::vector<int16_t>{OuterSelector, NestedSelector, 9}));
  EXPECT_EQ(tags, (std::vector<int32_t>{41}));
  EXPECT_EQ(host().PendingMessageCount(), 0u);
  host().DisposeInstance(instance);
}

TEST_F(HostTest, MessagesPostedWhileDeliveringFollowInOrder) {
  CREATE_INSTANCE(instance);
  Observe([&](int16_t selector) {
    if (selector == OuterSelector) {
      host().PostMessage(instance, Message(1));
      host().PostMessage(instance, Message(2));
    }
    // Message 3 is posted while 1 is being delivered and 2 is still waiting. It must go behind 2,
    // and the same outer Call must still deliver it before returning.
    if (selector == 9 && tags.back() == 1) host().PostMessage(instance, Message(3));
  });
  host().Call(OuterSelector, nullptr);
  EXPECT_EQ(tags, (std::vector<int32_t>{1, 2, 3}));
  host().DisposeInstance(instance);
}

TEST_F(HostTest, MessagePostedOutsideACallIsDeliveredAtOnce) {
  CREATE_INSTANCE(instance);
  Observe();
  // With no call running there is nothing to wait for: the delivery, selector 9, has taken place
  // by the time PostMessage returns.
  host().PostMessage(instance, Message(6));
  EXPECT_EQ(seen, (std::vector<int16_t>{9}));
  host().DisposeInstance(instance);
}

TEST_F(HostTest, MessagesForADisposedInstanceAreDropped) {
  CREATE_INSTANCE(instance);
  Observe([&](int16_t selector) {
    // Selector 7 is the call DisposeInstance makes. The message is queued while its instance is
    // going away, so no selector 9 may follow and the queue must end up empty.
    if (selector == 7) host().PostMessage(instance, Message(7));
  });
  host().DisposeInstance(instance);
  EXPECT_EQ(seen, (std::vector<int16_t>{7}));
  EXPECT_EQ(host().PendingMessageCount(), 0u);
}

TEST_F(HostTest, TracksInstancesAndTheOneBeingCalled) {
  CREATE_INSTANCE(instance);
  EXPECT_EQ(host().LiveInstances(), (std::vector<Handle>{instance}));
  std::vector<Handle> current;
  host().SetCallObserver([&](int16_t selector, void*) {
    current.push_back(host().CurrentInstance());
    // The nested call passes no block, so the host must keep the outer call's instance as the
    // current one. Both entries in current are therefore the same handle.
    if (selector == 14) host().Call(OuterSelector, nullptr);  // names no instance itself
  });
  InstanceBlock block{instance};
  host().Call(14, &block);
  // The observer writes to a local vector, so it is taken off before DisposeInstance makes further
  // calls.
  host().SetCallObserver({});
  EXPECT_EQ(current, (std::vector<Handle>{instance, instance}));
  EXPECT_EQ(host().CurrentInstance(), nullptr);
  host().DisposeInstance(instance);
  EXPECT_TRUE(host().LiveInstances().empty());
}

struct CounterState {
  int value = 0;
};
// This state can only be built from a Host, while CounterState takes no arguments; ModuleState has
// to handle both kinds.
struct StateWithHost {
  explicit StateWithHost(lumet::Host& h) : owner(&h) {}
  lumet::Host* owner;
};

TEST_F(HostTest, ModulesKeepStatePerHost) {
  // The state is made at the first request and found by its type after that, so the value written
  // here must still be there in the next line.
  host().ModuleState<CounterState>().value = 5;
  EXPECT_EQ(host().ModuleState<CounterState>().value, 5);
  EXPECT_EQ(host().ModuleState<StateWithHost>().owner, &host());
  // A second host, not even loaded, must start with its own fresh counter and not see the 5.
  lumet::Host other;
  EXPECT_EQ(other.ModuleState<CounterState>().value, 0);
}

// Two uses need two restores: after the first restore the extension's file is still current, and
// the second brings back the host's.
TEST_F(HostTest, ResourceSwitchingNests) {
  int16_t hostFile = CurResFile();
  host::UseExtensionResources(host().ExtensionRef());
  EXPECT_EQ(CurResFile(), host().ExtensionResourceFile());
  host::UseExtensionResources(host().ExtensionRef());
  host::RestoreHostResources(host().ExtensionRef());
  EXPECT_EQ(CurResFile(), host().ExtensionResourceFile());
  host::RestoreHostResources(host().ExtensionRef());
  EXPECT_EQ(CurResFile(), hostFile);
}

TEST_F(HostTest, ExtensionStringsComeFromTheExtensionsFileAndLeaveTheCurrentOne) {
  const int16_t before = CurResFile();
  // If the extension's file were already current, the checks that it is left alone and not left
  // current would prove nothing.
  ASSERT_NE(before, host().ExtensionResourceFile());
  Handle list = host().ExtensionStrings();
  EXPECT_EQ(CurResFile(), before);
  ASSERT_NE(list, nullptr);
  host::UseExtensionResources(host().ExtensionRef());
  // Get1Resource searches the current file only, hence the switch around it. The handle must be
  // the very one that ExtensionStrings returned, not a copy.
  EXPECT_EQ(list, Get1Resource(FourCharCode("STR#"), ExtensionStringList));
  host::RestoreHostResources(host().ExtensionRef());
}

TEST_F(HostTest, ExtensionFileIsCurrentDuringACall) {
  // Starting from no file makes the test fail if the observer never runs.
  int16_t during = lumet::NoResourceFile;
  int16_t before = CurResFile();
  host().SetCallObserver([&](int16_t, void*) { during = CurResFile(); });
  host().Call(OuterSelector, nullptr);
  EXPECT_EQ(during, host().ExtensionResourceFile());
  EXPECT_EQ(CurResFile(), before);
}

TEST_F(HostTest, ExtensionIdsMapAndRouteBack) {
  // Each reference number adds 1000: 16385 + 7 * 1000 = 23385.
  EXPECT_EQ(host::MapExtensionId(16385, 7), 23385);
  EXPECT_EQ(host::MapExtensionId(57346, 7), 64346);
  uint16_t wrapped = host::MapExtensionId(57346, 9);  // beyond 16 bits: wraps
  // 57346 + 9000 = 66346, which is 810 in 16 bits. Reference 9 cannot be computed back from 810
  // alone, yet UnmapExtensionId must still find it.
  EXPECT_EQ(wrapped, uint16_t(57346 + 9000));
  std::optional<lumet::ExtensionIdMapping> back = host().UnmapExtensionId(23385);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->extensionId, 16385);
  EXPECT_EQ(back->extensionRef, 7);
  EXPECT_EQ(host().UnmapExtensionId(wrapped)->extensionRef, 9);
  // 1 was never handed out by MapExtensionId, so there is no mapping for it.
  EXPECT_FALSE(host().UnmapExtensionId(1).has_value());
}

TEST_F(HostTest, ExtensionItemsAreRecorded) {
  // The first byte is the length: 8 letters, the byte C9 and the 6 characters of " setup" make 15,
  // or 0F. The host stores the text without that byte and without converting C9.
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
  host::ShowAlert(
      reinterpret_cast<const unsigned char*>("\x05"
                                             "Oops\xC9"));
  // A length byte of 0 is an empty text; it is still collected and still reaches the sink.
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
  // An unknown number answers 0 and is not an error.
  EXPECT_EQ(host::GetHostValue(12345), 0);
  // The values follow the settings the host is loaded with, so the same three numbers are asked
  // again after loading other ones.
  LoadHost({.channelCount = 32, .decimalSeparator = ',', .listSeparator = ';'});
  EXPECT_EQ(host::GetHostValue(1539), 32);
  EXPECT_EQ(host::GetHostValue(4), ',');
  EXPECT_EQ(host::GetHostValue(5), ';');
}

TEST_F(HostTest, KeptResourceHandlesStayValidUntilReleased) {
  Handle resource = host::NewHandle(10);
  host::KeepResourceHandle(resource);
  // This allocation may move the kept block. The handle stays valid because it points to the
  // block's master pointer and not to the data.
  host::NewHandle(10);
  ASSERT_EQ(host().KeptResourceHandles(), (std::vector<Handle>{resource}));
  EXPECT_EQ(host::GetHandleSize(resource), 10);
  // Disposing of the handle also takes it off the kept list, so no dead handle remains there.
  host::DisposeHandle(resource);
  EXPECT_TRUE(host().KeptResourceHandles().empty());
}

// The toolbox allocates resource data as handles of the host, so the handle
// services (GetListString, DisposeHandle) serve resources too.
TEST_F(HostTest, ResourceHandlesAreHostHandles) {
  host::UseExtensionResources(host().ExtensionRef());
  Handle list = Get1Resource(FourCharCode("STR#"), ExtensionStringList);
  host::RestoreHostResources(host().ExtensionRef());
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(host().Heap().Owns(list));
  // Detaching makes the resource map forget the handle, so the list is the caller's to dispose of.
  // Without this the map would go on pointing at a block that has been freed.
  DetachResource(list);
  host::KeepResourceHandle(list);
  host::NewHandle(4);  // moves the list in checking mode
  Str255 first;
  host::GetListString(list, 1, first);
  Str255 expected;
  host::GetExtensionName(host().ExtensionRef(), expected);
  // A Str255 starts with its length and has no closing zero, so the text is built from byte 1 on
  // with the length in byte 0.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first + 1), first[0]),
            std::string(reinterpret_cast<const char*>(expected + 1), expected[0]));
  // The host holds other handles as well, so the count is compared with its earlier value and not
  // with a fixed number.
  int before = host().Heap().LiveHandleCount();
  host::DisposeHandle(list);
  EXPECT_EQ(host().Heap().LiveHandleCount(), before - 1);
}

TEST_F(HostTest, ExtensionNameIsTheFirstStringOfItsList) {
  host::UseExtensionResources(host().ExtensionRef());
  Str255 expected;
  GetIndString(expected, ExtensionStringList, 1);
  host::RestoreHostResources(host().ExtensionRef());
  // Without this guard two empty strings would compare equal and the test would pass without
  // finding a name.
  ASSERT_NE(expected[0], 0) << "the bundle's resource file has no string list " << ExtensionStringList;
  Str255 name;
  host::GetExtensionName(host().ExtensionRef(), name);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]),
            std::string(reinterpret_cast<const char*>(expected + 1), expected[0]));
}

}  // namespace
