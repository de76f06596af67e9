// The host's settings services as the bundle uses them: keeping and handing
// back the stored block, posted messages, notifications and swap procedures.
#include <gtest/gtest.h>

#include <cstring>

#include "extension/settings/instance.h"
#include "extension/settings/settings_block.h"
#include "host/settings/settings_host.h"
#include "tests/support/host_fixture.h"
#include "tests/support/settings_messages.h"

using namespace testing_settings;

namespace {

class SettingsServicesTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    instance = host().CreateInstance();
    ASSERT_NE(instance, nullptr);
    host().ClearAlerts();
  }
  void TearDown() override {
    host().DisposeInstance(instance);
    HostFixture::TearDown();
  }
  lumet::SettingsHost& keeper() { return lumet::SettingsHost::Of(host()); }
  InstanceHandle h() const { return reinterpret_cast<InstanceHandle>(instance); }

  // The dialog's confirmation: the fixed block built, edited, compacted and
  // stored, inside a Main1 call as the dialog would be (selector 16 stands in).
  void ConfirmDialog(int16_t channelArgument, const std::function<void(uint8_t* block)>& edit) {
    host().SetCallObserver([&](int16_t selector, void*) {
      if (selector != 16) return;
      ASSERT_TRUE(BuildFixedBlock(h()));
      Handle block = Data(instance).settingsBlock;
      edit(reinterpret_cast<uint8_t*>(*block));
      host::UnlockHandle(block);
      StoreCompactBlock(h(), channelArgument);
      host::DisposeHandle(block);
      Data(instance).settingsBlock = nullptr;
      Data(instance).dialogAllowed = 0;  // the confirmation above stands in for the dialog's run
    });
    OpenSettingsBlock call{instance, channelArgument};
    host().Call(16, &call);
    host().SetCallObserver(nullptr);
    Data(instance).dialogAllowed = 1;
  }

  Handle instance = nullptr;
};

TEST_F(SettingsServicesTest, SwapProcedureIsRecordedAtStartUp) {
  uint16_t hostId = host().MapExtensionId(57346, host().ExtensionRef());
  EXPECT_NE(keeper().Swapper(hostId), nullptr);
  EXPECT_EQ(keeper().SettingsBlockSwapper(), keeper().Swapper(hostId));
}

TEST_F(SettingsServicesTest, ConfirmedSettingsAreStoredAndHandedBackAfterTheCall) {
  host().Settings().rateIndex = 11;
  ConfirmDialog(-1, [](uint8_t* block) {
    // The user changes channel 2's formula and switches it on.
    uint8_t* record = block + SettingsHeaderSize + ChannelRecordSize;
    record[ChannelRecordEnabledOffset] = 1;
    record[ChannelRecordFormulaOffset] = 3;
    std::memcpy(record + ChannelRecordFormulaOffset + 1, "t*t", 3);
  });
  ASSERT_EQ(keeper().StoreCount(), 1);
  const std::vector<uint8_t>& stored = *keeper().StoredBlock();
  int16_t form, rate;
  std::memcpy(&form, stored.data(), 2);
  std::memcpy(&rate, stored.data() + 2, 2);
  EXPECT_EQ(form, 4293);
  EXPECT_EQ(rate, 11) << "the host's current rate, through GetHostState and HostWord";
  // Handed back once the call returned: the instance took the new settings.
  EXPECT_EQ(Text(Data(instance).channels[1].formula), "t*t");
  EXPECT_EQ(Data(instance).channels[1].enabled, 1);
  EXPECT_NE(Data(instance).channels[1].program, nullptr);
  EXPECT_EQ(Data(instance).rateIndex, 11);
  // And message 16388 was posted and delivered: the host was told the name.
  ASSERT_EQ(keeper().PostedMessages().size(), 1u);
  EXPECT_EQ(keeper().PostedMessages()[0].code, 16388);
  ASSERT_EQ(keeper().Notifications().size(), 1u);
  EXPECT_EQ(uint32_t(keeper().Notifications()[0].code), 0xFFFFC879u);
  EXPECT_EQ(host().PendingMessageCount(), 0u);
  EXPECT_TRUE(host().Alerts().empty());
}

TEST_F(SettingsServicesTest, StoredBlockIsTheCompactForm) {
  ConfirmDialog(3, [](uint8_t*) {});
  // Default channels: units one character; formulas sin(π*t) (8) and sin(n*π*t).
  int32_t expected = SettingsHeaderSize;
  for (int n = 1; n <= 32; ++n) expected += 16 + 1 + (n == 1 ? 8 : n < 10 ? 10 : 11);
  EXPECT_EQ(int32_t(keeper().StoredBlock()->size()), expected);
}

TEST_F(SettingsServicesTest, NameMessageOnlyForTheSettingsCommandWithAChannelOn) {
  ConfirmDialog(3, [](uint8_t*) {});
  EXPECT_TRUE(keeper().PostedMessages().empty()) << "opened for channel 3";
  Data(instance).channels[0].enabled = 0;
  ConfirmDialog(-1, [](uint8_t*) {});
  EXPECT_TRUE(keeper().PostedMessages().empty()) << "no channel on";
  EXPECT_EQ(keeper().StoreCount(), 2);
}

// A host that offers no channels: channel 1 is on by default, yet no channel is
// prepared, stored settings never announce the name, and a run delivers no value.
TEST_F(SettingsServicesTest, HostOfferingNoChannelsGetsNoneUsed) {
  host().DisposeInstance(instance);
  LoadHost({.channelCount = 0});
  instance = host().CreateInstance();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(Data(instance).channelCount, 0);
  ASSERT_EQ(Data(instance).channels[0].enabled, 1);

  ConfirmDialog(-1, [](uint8_t*) {});
  EXPECT_EQ(keeper().StoreCount(), 1);
  EXPECT_TRUE(keeper().PostedMessages().empty()) << "no message 16388 without a channel";
  // The block came back and was loaded; with no channel to prepare, channel 1 stays uncompiled.
  EXPECT_EQ(Data(instance).channels[0].program, nullptr);

  ControlSamplingBlock setUp{instance, 302, 1};
  host().Call(10, &setUp);
  EXPECT_EQ(Data(instance).channels[0].program, nullptr);
  float values[4] = {7, 7, 7, 7};
  GetSamplesBlock rows{instance, 4, values, 0, 0, 0};
  EXPECT_EQ(host().Call(11, &rows), 4);
  for (float value : values) EXPECT_EQ(value, 7) << "no channel writes a value";
}

TEST_F(SettingsServicesTest, FixedBlockWithoutMemoryShowsTheAlert) {
  host().Heap().FailAllocations(lumet::AllocationKind::NewHandle, 0, 1);
  EXPECT_FALSE(BuildFixedBlock(h()));
  EXPECT_EQ(Data(instance).settingsBlock, nullptr);
  ASSERT_EQ(host().Alerts().size(), 1u);
  EXPECT_EQ(host().Alerts()[0], "Wavelore: Out of memory");
}

TEST_F(SettingsServicesTest, PostedMessagesWaitForTheOpenCall) {
  bool deliveredInside = false;
  host().SetCallObserver([&](int16_t selector, void*) {
    if (selector == 14) {
      host::PostExtensionMessage(host().MapExtensionId(49157, host().ExtensionRef()), 0);
      deliveredInside = host().PendingMessageCount() == 0;
    }
  });
  InstanceBlock block{instance};
  host().Call(14, &block);
  host().SetCallObserver(nullptr);
  EXPECT_FALSE(deliveredInside);
  EXPECT_EQ(host().PendingMessageCount(), 0u);
  ASSERT_EQ(keeper().PostedMessages().size(), 1u);
  EXPECT_EQ(keeper().PostedMessages()[0].code, 49157);
}

}  // namespace
