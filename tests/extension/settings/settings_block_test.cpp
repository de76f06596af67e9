// Loading delivered settings blocks through the bundle: every readable form,
// the separator rewrite, clamps, the other byte order, and the refusal of
// broken blocks with the instance left exactly as it was.
#include <gtest/gtest.h>

#include <cstring>

#include "host/settings/settings_host.h"
#include "tests/support/host_fixture.h"
#include "tests/support/settings_block_builder.h"
#include "tests/support/settings_messages.h"

using namespace testing_settings;
using testing_blocks::BlockLayout;
using testing_blocks::BuildCompactBlock;
using testing_blocks::DefaultBlockLayout;

namespace {

// Each test builds a settings block from a layout, delivers it to a live instance as a message,
// then reads the instance's data and the host's alerts. SetUp opens one instance. Tests that need
// other host settings dispose it, load the settings and call Open again, so the new instance
// starts under them. Accepted blocks may be clamped, cut or rewritten but raise no alert; a
// refused block raises exactly this text and changes nothing.
const char UnreadableText[] = "The stored Wavelore settings could not be read. The current settings were kept.";

class SettingsBlockLoading : public HostFixture {
 protected:
  // The base SetUp comes first because Open already needs the host.
  void SetUp() override {
    HostFixture::SetUp();
    Open();
  }
  // The instance goes before the base tears the fixture down. Tests that reopen have disposed the
  // earlier instance themselves, so one call here is enough.
  void TearDown() override {
    host().DisposeInstance(instance);
    HostFixture::TearDown();
  }
  // Alerts raised while the instance is created are dropped, so a test sees just those its own
  // deliveries cause.
  void Open() {
    instance = host().CreateInstance();
    ASSERT_NE(instance, nullptr);
    host().ClearAlerts();
  }
  // Delivers a copy of bytes in an exact-size buffer, with the length the message claims.
  void Deliver(const std::vector<uint8_t>& bytes, int16_t length = -32768) {
    std::vector<uint8_t> exact = bytes;
    MessageBlock message = BlockMessage(exact, 22, length);
    host().DeliverMessage(instance, message);
  }
  // Takes the channel number from 1, as the formulas and messages count, and returns a reference
  // into the instance's own data: writing through it changes the live setting. The number is not
  // checked. The data is looked up on each call, so it follows a reopened instance.
  ChannelSettings& Channel(int n) { return Data(instance).channels[n - 1]; }

  // Null until Open; after a test disposes it, Open must fill it again before the next delivery.
  Handle instance = nullptr;
};

TEST_F(SettingsBlockLoading, HeaderFieldsAreTakenAndClamped) {
  // Stored values and what must remain of them. The rate index is held to 4..14 and the span to
  // 1..100: a stored 20 becomes 14 and 3 becomes 4, while 9 and 50 pass unchanged.
  struct Case {
    int16_t rate, span;
    int16_t keptRate, keptSpan;
  } cases[] = {{20, 0, 14, 1}, {3, 101, 4, 100}, {9, 50, 9, 50}, {-1, -1, 4, 1}};
  for (const Case& c : cases) {
    BlockLayout layout = DefaultBlockLayout();
    layout.rateIndex = c.rate;
    layout.previewSpanItem = c.span;
    layout.sendFormulas = 1;
    layout.showSampled = 0;
    Deliver(BuildCompactBlock(layout));
    EXPECT_EQ(Data(instance).rateIndex, c.keptRate);
    EXPECT_EQ(Data(instance).previewSpanItem, c.keptSpan);
    EXPECT_EQ(Data(instance).sendFormulas, 1);
    EXPECT_EQ(Data(instance).showSampled, 0);
  }
  // An out-of-range header value is corrected, not treated as a broken block.
  EXPECT_TRUE(host().Alerts().empty());
}

TEST_F(SettingsBlockLoading, EntryDecimalsAreClampedThenRecomputedForPreparedChannels) {
  lumet::HostSettings settings;
  settings.channelCount = 4;
  // The instance from SetUp must go first, since Open overwrites the handle.
  host().DisposeInstance(instance);
  LoadHost(settings);
  Open();
  BlockLayout layout = DefaultBlockLayout();
  // 12 lies above the clamp of 8, so the two outcomes can be told apart: 8 shows a clamp alone, 4
  // shows that the decimals were worked out again from the range.
  for (auto& entry : layout.entries) entry.decimals = 12;
  Deliver(BuildCompactBlock(layout));
  EXPECT_EQ(Channel(4).decimals, 4) << "channel 4 prepared: range 8 (a full scale of 1) gives 4";
  EXPECT_EQ(Channel(5).decimals, 8) << "channel 5 not prepared: the clamped stored value";
}

TEST_F(SettingsBlockLoading, SixteenEntryFormsLeaveChannels17To32) {
  for (int16_t form : {4291, 4292}) {
    // Fills all 32 channels again on each pass, so the "cos(t)" left by the first form cannot
    // satisfy the checks for the second, and channels 17 to 32 have known text to keep.
    Deliver(BuildCompactBlock(DefaultBlockLayout(32)));
    BlockLayout layout = DefaultBlockLayout(16);
    layout.form = form;
    for (auto& entry : layout.entries) entry.formula = "cos(t)";
    layout.rateIndex = 12;
    Deliver(BuildCompactBlock(layout));
    EXPECT_EQ(Data(instance).rateIndex, 12);
    EXPECT_EQ(Text(Channel(16).formula), "cos(t)") << form;
    EXPECT_EQ(Text(Channel(17).formula), "sin(17*t)") << form;
    EXPECT_EQ(Text(Channel(32).formula), "sin(32*t)") << form;
  }
  EXPECT_TRUE(host().Alerts().empty());
}

TEST_F(SettingsBlockLoading, SeparatorsOfTheWritingMachineAreRewritten) {
  // Written with ',' for lists and '.' for decimals; this host uses the reverse.
  lumet::HostSettings settings;
  settings.listSeparator = '.';
  settings.decimalSeparator = ',';
  host().DisposeInstance(instance);
  LoadHost(settings);
  Open();
  BlockLayout layout = DefaultBlockLayout(16);
  // This form holds 16 entries, which leaves channel 20 outside the block for the second half of
  // the test.
  layout.form = 4292;
  // Both characters occur, so the exchange must treat each one once. Turning ',' into '.' and then
  // '.' into ',' over the whole text would end in "pulse(t,0,5)+1,5".
  layout.entries[0].formula = "pulse(t,0.5)+1.5";
  Deliver(BuildCompactBlock(layout));
  EXPECT_EQ(Text(Channel(1).formula), "pulse(t.0,5)+1,5");
  // Channels the block did not hold get the rewrite too.
  Channel(20).formula[0] = 3;
  // The text is written straight into the instance behind its length byte of 3, without a
  // terminating zero.
  std::memcpy(Channel(20).formula + 1, "1.5", 3);
  Deliver(BuildCompactBlock(layout));
  EXPECT_EQ(Text(Channel(20).formula), "1,5");
  // With the same separators nothing changes.
  layout.listSeparator = '.';
  layout.decimalSeparator = ',';
  layout.entries[0].formula = "mod(t.2,5)";
  Deliver(BuildCompactBlock(layout));
  EXPECT_EQ(Text(Channel(1).formula), "mod(t.2,5)");
}

TEST_F(SettingsBlockLoading, BlockOfTheOtherByteOrderLoadsAfterTheRegisteredSwap) {
  BlockSwapProc swap = lumet::SettingsHost::Of(host()).SettingsBlockSwapper();
  ASSERT_NE(swap, nullptr) << "selector 4 registers the swap procedure";
  BlockLayout layout = DefaultBlockLayout();
  layout.rateIndex = 13;
  // Entry 1 is channel 2. Its values are read back at the end, and its texts give the swap an
  // entry of varying length to step over.
  layout.entries[1] = {1, 1, 9, 2, 5.0f, -5.0f, "mV", "t*2"};
  std::vector<uint8_t> native = BuildCompactBlock(layout);
  std::vector<uint8_t> foreign = BuildCompactBlock(layout, ByteOrder::Big);
  // If both orders gave the same bytes, the comparisons after the swap would prove nothing.
  ASSERT_NE(native, foreign);
  std::vector<uint8_t> swapped = foreign;
  EXPECT_EQ(swap(swapped.data(), 0, int32_t(swapped.size())), 0);
  EXPECT_EQ(swapped, native);
  // The same procedure must also turn native order back into foreign order, so swapping twice
  // restores the block.
  EXPECT_EQ(swap(swapped.data(), 0, int32_t(swapped.size())), 0);
  EXPECT_EQ(swapped, foreign);
  // A length of zero has its own result code, even though the buffer itself holds bytes.
  EXPECT_EQ(swap(swapped.data(), 0, 0), EmptyBlockResult);

  // The swapped copy is in foreign order again by now; native equals what the first swap produced.
  Deliver(native);
  EXPECT_EQ(Data(instance).rateIndex, 13);
  EXPECT_EQ(Channel(2).top, 5.0);
  EXPECT_EQ(Channel(2).rangeIndex, 9);
  EXPECT_EQ(Text(Channel(2).units), "mV");
}

// Every broken block: string 6 is shown and the instance is byte for byte as it was.
TEST_F(SettingsBlockLoading, BrokenBlocksAreRefusedWhole) {
  std::vector<uint8_t> good = BuildCompactBlock(DefaultBlockLayout());
  // The last formula, "sin(32*t)", ends the block; its length byte claims 200 characters.
  const size_t lastFormulaLength = std::strlen("sin(32*t)");
  std::vector<uint8_t> lyingFormula = good;
  // Keeps the unsigned index below from wrapping round.
  ASSERT_GT(lyingFormula.size(), lastFormulaLength + SettingsHeaderSize);
  // The text fills the last 9 bytes, so its length byte stands at size - 10.
  lyingFormula[lyingFormula.size() - 1 - lastFormulaLength] = 200;
  std::vector<uint8_t> lyingUnits = good;
  // The units length of the first entry follows directly after the header and that entry's fixed
  // part.
  lyingUnits[SettingsHeaderSize + CompactEntryFixedSize] = 255;
  BlockLayout fixed = DefaultBlockLayout();
  fixed.form = 4259;
  BlockLayout fewer = DefaultBlockLayout(31);  // 4293 announces 32

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // How many bytes to keep of the block; -32768 keeps them all.
    int16_t length;
  } cases[] = {
      {"truncated in the last entry", good, int16_t(good.size() - 1)},
      {"truncated in the header", good, 9},
      {"one byte", good, 1},
      {"lying formula length", lyingFormula, int16_t(lyingFormula.size())},
      {"lying units length", lyingUnits, int16_t(lyingUnits.size())},
      {"fixed form", BuildCompactBlock(fixed), -32768},
      {"fewer entries than announced", BuildCompactBlock(fewer), -32768},
  };
  // Settings that differ from anything in the blocks.
  MessageBlock rate = Message(MessageCode::SetRateIndex);
  PutPayloadI16(rate, 5);
  host().DeliverMessage(instance, rate);
  for (const Case& c : cases) {
    // The snapshot covers the whole data record, so a field changed before the fault was found
    // would show.
    std::vector<uint8_t> before(sizeof(LocalDataType));
    std::memcpy(before.data(), &Data(instance), before.size());
    // The buffer ends where the cut block ends, so a read past it leaves the vector's contents.
    std::vector<uint8_t> exact(c.bytes.begin(), c.bytes.begin() + (c.length == -32768 ? c.bytes.size() : c.length));
    MessageBlock message = BlockMessage(exact);
    host().DeliverMessage(instance, message);
    EXPECT_EQ(std::memcmp(before.data(), &Data(instance), before.size()), 0) << c.name;
    ASSERT_EQ(host().Alerts().size(), 1u) << c.name;
    EXPECT_EQ(host().Alerts()[0], UnreadableText) << c.name;
    // Each case expects exactly one alert, so the list must start empty.
    host().ClearAlerts();
  }
}

TEST_F(SettingsBlockLoading, OverlongStoredTextsAreCutToTheirFields) {
  BlockLayout layout = DefaultBlockLayout();
  layout.entries[0].units = std::string(60, 'u');
  // 255 is the longest text a length byte can state. Here the bytes are really present, so the
  // text is cut; the lying lengths above are refused.
  layout.entries[0].formula = std::string(255, 't');
  Deliver(BuildCompactBlock(layout));
  EXPECT_EQ(Text(Channel(1).units), std::string(MaxUnitsLength, 'u'));
  EXPECT_EQ(Text(Channel(1).formula), std::string(MaxFormulaLength, 't'));
  EXPECT_EQ(Text(Channel(2).formula), "sin(2*t)") << "the next entry is found past the whole stored text";
  EXPECT_TRUE(host().Alerts().empty());
}

}  // namespace
