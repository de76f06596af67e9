// Every message the host delivers through selector 9, through the built bundle.
#include <gtest/gtest.h>

#include <cstring>

#include "host/settings/settings_host.h"
#include "tests/support/host_fixture.h"
#include "tests/support/settings_block_builder.h"
#include "tests/support/settings_messages.h"
#include "toolbox/event_script.h"
#include "toolbox/presenter.h"

using namespace testing_settings;

namespace {

// Delivers messages to a live instance and checks what they change in its record, which alerts
// appear and what the host is told. The fixture creates the instance and clears the alerts before
// each test, so an alert found later comes from the test's own steps. Tests of ignored input copy
// the whole record first and compare it byte by byte afterwards, so a change to a field that the
// test does not name is caught too.
class HostMessagesTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    instance = host().CreateInstance();
    ASSERT_NE(instance, nullptr);
    host().ClearAlerts();  // what creation shows is the instance tests' business
  }
  void TearDown() override {
    host().DisposeInstance(instance);
    HostFixture::TearDown();
  }
  void Deliver(MessageBlock message) { host().DeliverMessage(instance, message); }
  // The reference points into the instance's record, which an allocation can move. Fetch it again
  // after Deliver instead of keeping one from before.
  ChannelSettings& Channel(int n) { return Data(instance).channels[n - 1]; }

  Handle instance = nullptr;
};

TEST_F(HostMessagesTest, SendFormulasTakesTheByteAtEight) {
  MessageBlock message = Message(MessageCode::SendFormulas);
  message.payload[0] = 1;
  Deliver(message);
  EXPECT_EQ(Data(instance).sendFormulas, 1);
  // Sending 0 after 1 shows that the byte's value is stored, not just that the message arrived.
  message.payload[0] = 0;
  Deliver(message);
  EXPECT_EQ(Data(instance).sendFormulas, 0);
}

TEST_F(HostMessagesTest, FormulaIsSetAndCompiled) {
  Deliver(FormulaMessage(1, "cos(t)+1"));
  EXPECT_EQ(Text(Channel(1).formula), "cos(t)+1");
  EXPECT_EQ(Channel(1).enabled, 1);
  EXPECT_NE(Channel(1).program, nullptr);
  // A formula that does not compile switches the channel off, silently.
  Deliver(FormulaMessage(1, "cos(t"));
  EXPECT_EQ(Channel(1).enabled, 0);
  // The program compiled from the first formula must be gone too, or the channel would keep one
  // that no longer matches its text.
  EXPECT_EQ(Channel(1).program, nullptr);
  EXPECT_TRUE(host().Alerts().empty());
}

TEST_F(HostMessagesTest, OverlongFormulaIsCutToItsField) {
  ChannelSettings& ch = Channel(2);
  // Marks the part of the field beyond FormulaCapacity, so that a copy running past the limit
  // shows up as a changed byte.
  std::memset(ch.formula + FormulaCapacity, 0x5A, sizeof ch.formula - FormulaCapacity);
  Deliver(FormulaMessage(2, std::string(200, 't')));
  EXPECT_EQ(Text(Channel(2).formula), std::string(MaxFormulaLength, 't'));
  // The sizeof does not read through ch, so the reference taken before delivery is not used here;
  // the bytes come from a fresh Channel(2).
  for (size_t i = FormulaCapacity; i < sizeof ch.formula; ++i) ASSERT_EQ(Channel(2).formula[i], 0x5A) << i;
}

TEST_F(HostMessagesTest, FormulaForAChannelOutsideOneTo32IsIgnored) {
  LocalDataType before = Data(instance);
  // 65537 is 0x10001, whose low 16 bits are 1. If the number were cut to 16 bits before the range
  // check, channel 1 would take the formula.
  for (int32_t channel : {0, 33, -1, 65537}) Deliver(FormulaMessage(channel, "t"));
  EXPECT_EQ(std::memcmp(&before, &Data(instance), sizeof before), 0);
}

TEST_F(HostMessagesTest, ChannelRecordIsTakenAndPrepared) {
  RecordFields fields;
  fields.explicitRange = 1;
  fields.top = 10.0f;
  fields.bottom = -10.0f;
  // Differs from the 3 that preparation computes, so the check below can tell a recomputed value
  // from one merely copied.
  fields.decimals = 7;
  fields.units = "mA";
  fields.formula = "2*t";
  Deliver(RecordMessage(3, fields));
  const ChannelSettings& ch = Channel(3);
  EXPECT_EQ(ch.channelNumber, 3);
  EXPECT_EQ(ch.enabled, 1);
  EXPECT_EQ(ch.top, 10.0);
  EXPECT_EQ(ch.decimals, 3) << "recomputed by preparation from the span of 20";
  EXPECT_EQ(Text(ch.units), "mA");
  EXPECT_EQ(Text(ch.formula), "2*t");
  EXPECT_NE(ch.program, nullptr);
}

TEST_F(HostMessagesTest, ChannelRecordWithOverlongTextsIsCut) {
  RecordFields fields;
  fields.units = std::string(40, 'u');     // claims more than the field holds
  fields.formula = std::string(200, 't');  // likewise
  Deliver(RecordMessage(4, fields));
  // The first byte of each text is its length, so it must be cut along with the characters; a
  // larger count would make readers run past the field.
  EXPECT_EQ(Channel(4).units[0], MaxUnitsLength);
  EXPECT_EQ(Channel(4).formula[0], MaxFormulaLength);
}

TEST_F(HostMessagesTest, ChannelRecordOfAnotherSizeOrChannelIsIgnored) {
  LocalDataType before = Data(instance);
  // Channel 3 is valid, so the first two records can be refused for their size alone, one byte
  // short and one byte long. The next two fail on the channel number.
  Deliver(RecordMessage(3, {}, ChannelRecordSize - 1));
  Deliver(RecordMessage(3, {}, ChannelRecordSize + 1));
  Deliver(RecordMessage(0, {}));
  Deliver(RecordMessage(33, {}));
  EXPECT_EQ(std::memcmp(&before, &Data(instance), sizeof before), 0);
}

TEST_F(HostMessagesTest, RateIndexIsClamped) {
  struct Case {
    // The kept range is 4 to 14: 20 comes down to 14, 1 and -5 come up to 4, and both ends stay as
    // they are.
    int16_t sent, kept;
  } cases[] = {{20, 14}, {1, 4}, {-5, 4}, {9, 9}, {14, 14}, {4, 4}};
  for (const Case& c : cases) {
    MessageBlock message = Message(MessageCode::SetRateIndex);
    PutPayloadI16(message, c.sent);
    Deliver(message);
    EXPECT_EQ(Data(instance).rateIndex, c.kept) << c.sent;
  }
}

TEST_F(HostMessagesTest, SettingsCommandRunsTheDialogWhateverDialogAllowedSays) {
  // A zero here makes selector 16 do nothing, as the notification test shows; the command message
  // must open the dialog regardless.
  Data(instance).dialogAllowed = 0;
  toolbox::EventScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("click 2\nexpect ended 2\n", &error)) << error;
  // The session must be running before the message is delivered, because the dialog runs inside
  // Deliver and takes its click from the script.
  toolbox::StartHeadlessSession(&script);
  Deliver(Message(MessageCode::SettingsCommand));
  toolbox::EndSession();
  EXPECT_TRUE(script.Finished());
  EXPECT_TRUE(script.Passed()) << script.Failures().front();
  EXPECT_TRUE(host().Alerts().empty());
}

TEST_F(HostMessagesTest, NameNotificationClosesTheDialogWhileTheHostIsTold) {
  lumet::SettingsHost& keeper = lumet::SettingsHost::Of(host());
  // Starts at -1 so that a callback that never ran cannot pass for one that saw 0.
  int openedDuring = -1;
  keeper.SetNotifyCallback([&](const lumet::HostNotification&) {
    openedDuring = Data(instance).dialogAllowed;
    // The host asks for the dialog while it is being told: selector 16 does nothing.
    OpenSettingsBlock block{instance, 1};
    EXPECT_EQ(host().Call(16, &block), 0);
  });
  Deliver(Message(MessageCode::NotifyName));
  ASSERT_EQ(keeper.Notifications().size(), 1u);
  EXPECT_EQ(keeper.Notifications()[0].code, HostNotifyNameCode);
  EXPECT_EQ(keeper.Notifications()[0].value, 0);
  EXPECT_EQ(keeper.Notifications()[0].text, "Wavelore");
  EXPECT_EQ(openedDuring, 0);
  // The flag is back at 1 once the message is done, so the dialog is blocked just for the length
  // of the notification.
  EXPECT_EQ(Data(instance).dialogAllowed, 1);
}

// The notification's code 0xC879 is a signed 16-bit value: like every argument
// that is not a host identifier it is sign-extended on the way, so the host's
// 32-bit argument is 0xFFFFC879, not 0x0000C879.
TEST_F(HostMessagesTest, NameNotificationCodeArrivesSignExtended) {
  Deliver(Message(MessageCode::NotifyName));
  const std::vector<lumet::HostNotification>& received = lumet::SettingsHost::Of(host()).Notifications();
  ASSERT_EQ(received.size(), 1u);
  // 0xC879 is 51321 unsigned and -14215 as a signed 16-bit value; widened to 32 bits, that is
  // 0xFFFFC879.
  EXPECT_EQ(uint32_t(received[0].code), 0xFFFFC879u);
}

TEST_F(HostMessagesTest, NameNotificationThatFailsStillLetsTheDialogOpenLater) {
  host().ThrowFromService(host::HostNotifySlot, true);
  Deliver(Message(MessageCode::NotifyName));
  host().ThrowFromService(host::HostNotifySlot, false);
  ASSERT_EQ(host().Alerts().size(), 1u);  // the guard's message
  // The flag was cleared before the host was told, so it has to be restored on the failure path as
  // well. Left at 0, it would keep selector 16 from opening the dialog.
  EXPECT_EQ(Data(instance).dialogAllowed, 1);
}

TEST_F(HostMessagesTest, StoredBlockIsLoaded) {
  testing_blocks::BlockLayout layout = testing_blocks::DefaultBlockLayout();
  layout.rateIndex = 11;
  // Entry 4 is channel 5, which is off in a fresh instance. Turning it on makes loading compile
  // its formula, hence the program expected below.
  layout.entries[4].enabled = 1;
  std::vector<uint8_t> block = testing_blocks::BuildCompactBlock(layout);
  Deliver(BlockMessage(block));
  EXPECT_EQ(Data(instance).rateIndex, 11);
  EXPECT_EQ(Text(Channel(5).formula), "sin(5*t)");
  EXPECT_EQ(Channel(5).enabled, 1);
  EXPECT_NE(Channel(5).program, nullptr);
  EXPECT_TRUE(host().Alerts().empty());
}

TEST_F(HostMessagesTest, StoredBlockWithNoLengthIsIgnored) {
  std::vector<uint8_t> block = testing_blocks::BuildCompactBlock(testing_blocks::DefaultBlockLayout());
  LocalDataType before = Data(instance);
  // The sub-code 22 is the accepted one, so the length is what stops these two. They pass without
  // an alert, unlike the wrong sub-code in the next test.
  Deliver(BlockMessage(block, 22, 0));
  Deliver(BlockMessage(block, 22, -4));
  EXPECT_EQ(std::memcmp(&before, &Data(instance), sizeof before), 0);
  EXPECT_TRUE(host().Alerts().empty());
}

TEST_F(HostMessagesTest, StoredBlockWithAnotherSubCodeIsUnreadable) {
  std::vector<uint8_t> block = testing_blocks::BuildCompactBlock(testing_blocks::DefaultBlockLayout());
  LocalDataType before = Data(instance);
  Deliver(BlockMessage(block, 21));
  EXPECT_EQ(std::memcmp(&before, &Data(instance), sizeof before), 0);
  ASSERT_EQ(host().Alerts().size(), 1u);
  EXPECT_EQ(host().Alerts()[0], "The stored Wavelore settings could not be read. The current settings were kept.");
}

TEST_F(HostMessagesTest, OtherCodesAreIgnored) {
  LocalDataType before = Data(instance);
  // 8 and 49156 are one above the formula message, 7, and the channel record message, 49155; 0 and
  // 65535 are the ends of the 16-bit range.
  for (uint16_t code : {0, 5, 8, 16386, 49156, 57345, 65535}) Deliver(Message(code, 1));
  EXPECT_EQ(std::memcmp(&before, &Data(instance), sizeof before), 0);
}

}  // namespace
