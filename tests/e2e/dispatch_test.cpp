// The instance selectors through the built bundle and the host stand-in: each
// parameter block decoded, each result as the host receives it, the reference
// number, the exception guard during a message, and the closed dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "extension/settings/local_data.h"
#include "extension/settings/settings_block.h"
#include "lumet/selectors.h"
#include "tests/e2e/settings_probe.h"
#include "tests/extension/entry/service_spy.h"
#include "tests/support/host_fixture.h"
#include "toolbox/resources.h"

namespace {

constexpr uint16_t ExtensionNameMessage = uint16_t(MessageCode::NotifyName);
constexpr uint16_t SendFormulasMessage = uint16_t(MessageCode::SendFormulas);

class InstanceDispatch : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    host().ClearAlerts();
    const int32_t value = host().Call(6, nullptr);
    ASSERT_NE(value, 0);
    // The answer is a signed 32-bit number, and passing it through uint32_t keeps a high address
    // from being sign-extended where pointers have 64 bits: 0x80001000 would otherwise become
    // 0xFFFFFFFF80001000.
    instance = reinterpret_cast<Handle>(uintptr_t(uint32_t(value)));
    // A test that compares the whole alert list must not see alerts from creation.
    host().ClearAlerts();
  }
  void TearDown() override {
    // Tear-down also runs after a failed assertion in SetUp, when there is no instance to dispose
    // of.
    if (instance != nullptr) {
      InstanceBlock block{instance};
      EXPECT_EQ(host().Call(7, &block), 0);
    }
    HostFixture::TearDown();
  }

  // The handle is dereferenced anew on each use, so the record is found even if a call in between
  // moved its block. Do not keep the reference across a host call.
  LocalDataType& Record() { return **reinterpret_cast<LocalDataType**>(instance); }

  // Only the first payload byte is set and the rest stays zero, which is enough for the one-byte
  // messages sent here.
  int32_t Message(uint16_t code, uint8_t firstPayloadByte) {
    MessageBlock message{};
    message.code = code;
    message.payload[0] = firstPayloadByte;
    MessageCallBlock block{instance, &message};
    return host().Call(9, &block);
  }

  Handle instance = nullptr;
};

using InstanceCreation = HostFixture;

// This test runs on the plain host fixture, because InstanceDispatch would already have created an
// instance in its set-up.
TEST_F(InstanceCreation, AnswersZeroWhenTheHostHasNoMemory) {
  host().Heap().FailAllocations(lumet::AllocationKind::NewHandle, 0, -1);
  EXPECT_EQ(host().Call(6, nullptr), 0);
  host().Heap().ClearAllocationFailures();
  // The bundle must still answer after the failed creation, so the version is asked for once
  // allocation works again.
  EXPECT_EQ(host().Call(1, nullptr), 65540);
}

TEST_F(InstanceDispatch, CreateAnswersTheInstanceHandle) {
  ASSERT_NE(*instance, nullptr);
  EXPECT_EQ(Record().dialogAllowed, 1);
}

TEST_F(InstanceDispatch, ReferenceNumberReachesTheServicesOfCreation) {
  ReferenceBlock reference{7};
  host().Call(0, &reference);
  // The spy comes after the first instance's creation, so it records only the services used for
  // the second one, its disposal included.
  ReferenceSpy spy(host().ServiceTable());
  const int32_t second = host().Call(6, nullptr);
  ASSERT_NE(second, 0);
  Handle secondInstance = reinterpret_cast<Handle>(uintptr_t(uint32_t(second)));
  InstanceBlock dispose{secondInstance};
  host().Call(7, &dispose);

  // Without this check the loop below would pass on an empty list.
  ASSERT_FALSE(spy.Calls().empty());
  for (const auto& call : spy.Calls()) EXPECT_EQ(call.value, 7) << "slot " << call.slot;
}

TEST_F(InstanceDispatch, ReferenceNumberReachesTheNameService) {
  // A negative number also tests the widening: read as unsigned, -2 would reach the service as
  // 65534.
  ReferenceBlock reference{-2};
  host().Call(0, &reference);
  ReferenceSpy spy(host().ServiceTable());
  EXPECT_EQ(Message(ExtensionNameMessage, 0), 0);
  EXPECT_EQ(spy.ValuesFor(host::GetExtensionNameSlot), std::vector<int32_t>{-2});
}

TEST_F(InstanceDispatch, NameIsWrittenWhereTheBlockPoints) {
  Str255 name;
  // Byte 0 of a Pascal string is its length, so a length other than 0xEE shows that the name was
  // written.
  std::memset(name, 0xEE, sizeof name);
  NameBlock block{instance, name, 0};
  EXPECT_EQ(host().Call(8, &block), 0);
  EXPECT_NE(name[0], 0xEE);
}

TEST_F(InstanceDispatch, MessageIsReadThroughTheBlocksPointer) {
  // The flag is set and then cleared, so the test does not depend on its initial value.
  EXPECT_EQ(Message(SendFormulasMessage, 1), 0);
  EXPECT_EQ(Record().sendFormulas, 1);
  EXPECT_EQ(Message(SendFormulasMessage, 0), 0);
  EXPECT_EQ(Record().sendFormulas, 0);
}

TEST_F(InstanceDispatch, SamplingArgumentAndSignExtendedOverrun) {
  ControlSamplingBlock setUp{instance, 302, 1};  // bit 0: the host paces the run
  EXPECT_EQ(host().Call(10, &setUp), 0);
  EXPECT_EQ(Record().hostPaced, 1);
  ControlSamplingBlock lock{instance, 300, 0};
  EXPECT_EQ(host().Call(10, &lock), 0);

  // The buffer has room for the larger request too, 16001 rows of 32 channels, or 512032 floats.
  std::vector<float> values(16001 * MaxChannels);
  GetSamplesBlock rows{instance, 3, values.data(), 0, 0, 0};
  EXPECT_EQ(host().Call(11, &rows), 3);
  GetSamplesBlock overrun{instance, 16001, values.data(), 0, 0, 0};
  // The 16-bit result -1 must arrive as -1 and not as 65535.
  EXPECT_EQ(host().Call(11, &overrun), -1);

  ControlSamplingBlock unlock{instance, 301, 0};
  EXPECT_EQ(host().Call(10, &unlock), 0);
  // Argument 2 leaves bit 0 clear, so hostPaced must drop from 1 to 0.
  ControlSamplingBlock tickPaced{instance, 302, 2};
  EXPECT_EQ(host().Call(10, &tickPaced), 0);
  EXPECT_EQ(Record().hostPaced, 0);
}

TEST_F(InstanceDispatch, RangeIsFilledInsideTheBlock) {
  // One valid channel and the nearest number on each side of 1 to 32: the limits must be filled in
  // for all three.
  for (int16_t channel : {1, 0, 33}) {
    ChannelRangeBlock block;
    std::memset(&block.range, 0xFF, sizeof block.range);  // NaN in every float64
    block.instance = instance;
    block.channel = channel;
    EXPECT_EQ(host().Call(12, &block), 0);
    EXPECT_FALSE(std::isnan(block.range.upperLimit)) << "channel " << channel;
    EXPECT_FALSE(std::isnan(block.range.lowerLimit)) << "channel " << channel;
  }
}

TEST_F(InstanceDispatch, DisplayIsFilledWhereTheBlockPoints) {
  ChannelSettings& channel = Record().channels[0];
  channel.enabled = 1;
  channel.explicitRange = 1;
  channel.top = 5;
  channel.bottom = -5;
  channel.decimals = 2;

  ChannelDisplayInfo info;
  std::memset(&info, 0xFF, sizeof info);
  ChannelDisplayBlock block{instance, 1, &info};
  EXPECT_EQ(host().Call(13, &block), 0);
  // The midpoint of 5 and -5 is 0, while an untouched centre would still be NaN and fail the
  // comparison.
  EXPECT_EQ(info.centre, 0.0);
  EXPECT_EQ(info.variant.explicitDisplay.marker, 256);

  // Nothing is written for a channel the extension does not describe.
  std::memset(&info, 0xFF, sizeof info);
  ChannelDisplayBlock invalid{instance, 0, &info};
  EXPECT_EQ(host().Call(13, &invalid), 0);
  // The marker still holds the 0xFF fill, which reads as -1.
  EXPECT_EQ(info.variant.explicitDisplay.marker, -1);
}

TEST_F(InstanceDispatch, RateIndexIsTheResult) {
  Record().rateIndex = 11;
  InstanceBlock block{instance};
  EXPECT_EQ(host().Call(14, &block), 11);
}

TEST_F(InstanceDispatch, ChannelStateAnswersOneWhateverTheChannel) {
  Record().channels[0].enabled = 1;
  struct Case {
    int16_t channel;
    uint8_t enabled;
  };
  for (const Case c : {Case{1, 1}, Case{0, 0}, Case{33, 0}, Case{-1, 0}, Case{300, 0}}) {
    // Both bytes start as 0xAA, so each must be written even for a channel out of range, which
    // counts as disabled: enabled 0, disabled 1.
    ChannelStateBlock block{instance, c.channel, 0xAA, 0xAA};
    EXPECT_EQ(host().Call(15, &block), 1) << "channel " << c.channel;
    EXPECT_EQ(block.enabled, c.enabled) << "channel " << c.channel;
    EXPECT_EQ(block.disabled, 1 - c.enabled) << "channel " << c.channel;
  }
}

TEST_F(InstanceDispatch, SettingsStayShutWhileTheDialogIsNotAllowed) {
  Record().dialogAllowed = 0;
  OpenSettingsExpectingNothing(host(), instance);
  EXPECT_TRUE(host().Alerts().empty());
}

TEST_F(InstanceDispatch, ThrowDuringAMessageIsReportedAndTheNextCallWorks) {
  const int16_t previous = CurResFile();
  // The expected text is read from the host's own resource file. The current file is then put
  // back, so that the message runs with the one it would normally have.
  UseResFile(host().HostResourceFile());
  Str255 expected = {0};
  GetIndString(expected, 2015, 5);
  UseResFile(previous);
  // GetIndString leaves an empty string when it finds nothing, and that would be no text to
  // compare with.
  ASSERT_GT(expected[0], 0);

  host().ThrowFromService(host::GetExtensionNameSlot, true);
  EXPECT_EQ(Message(ExtensionNameMessage, 0), 0);
  // The service is restored before the later calls, which must succeed.
  host().ThrowFromService(host::GetExtensionNameSlot, false);
  EXPECT_EQ(host().Alerts(),
            std::vector<std::string>{std::string(reinterpret_cast<const char*>(expected + 1), expected[0])});

  host().ClearAlerts();
  // Two different selectors show that the guard left the instance usable, and the alert list stays
  // empty.
  ChannelStateBlock state{instance, 1, 0, 0};
  EXPECT_EQ(host().Call(15, &state), 1);
  EXPECT_EQ(Message(SendFormulasMessage, 1), 0);
  EXPECT_EQ(Record().sendFormulas, 1);
  EXPECT_TRUE(host().Alerts().empty());
}

}  // namespace
