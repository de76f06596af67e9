// A fresh instance through the built bundle: its defaults, its name, running out
// of memory, and disposal.
#include <gtest/gtest.h>

#include "tests/support/host_fixture.h"
#include "tests/support/roman_text.h"
#include "tests/support/settings_messages.h"

using testing_settings::Data;
using testing_settings::Text;

namespace {

// Checks what creation puts in an instance's record and registers with the host, and what disposal
// gives back. The fixture adds nothing to the base, so each test creates its own instance, after
// any host settings or allocation failure it needs. Tests that get an instance also dispose of it,
// and two of them compare the count of live handles with the one taken before creation.
class InstanceTest : public HostFixture {};

TEST_F(InstanceTest, FreshInstanceHasTheDefaults) {
  lumet::HostSettings settings;
  settings.channelCount = 12;
  settings.listSeparator = ';';
  settings.decimalSeparator = ',';
  // The settings must be loaded before the instance is created, since creation copies the channel
  // count and separators into its record.
  LoadHost(settings);
  CREATE_INSTANCE(instance);
  const LocalDataType& data = Data(instance);
  EXPECT_EQ(data.channelCount, 12);
  EXPECT_EQ(data.separators[0], ';');
  EXPECT_EQ(data.separators[1], ',');
  EXPECT_EQ(data.settingsBlock, nullptr);
  EXPECT_EQ(data.rateIndex, 8);
  EXPECT_EQ(data.previewSpanItem, 2);
  EXPECT_EQ(data.sendFormulas, 0);
  EXPECT_EQ(data.showSampled, 1);
  EXPECT_EQ(data.dialogAllowed, 1);
  EXPECT_NE(data.stringList, nullptr);
  EXPECT_EQ(data.graph, nullptr);
  EXPECT_EQ(data.workingChannel.program, nullptr);

  struct Expected {
    int n;
    uint8_t enabled;
    std::string formula;
  } expected[] = {{1, 1, Roman("sin(π*t)")},
                  {2, 0, Roman("sin(2*π*t)")},
                  {7, 0, Roman("sin(7*π*t)")},
                  {32, 0, Roman("sin(32*π*t)")}};
  for (const Expected& e : expected) {
    const ChannelSettings& ch = data.channels[e.n - 1];
    EXPECT_EQ(ch.channelNumber, e.n);
    EXPECT_EQ(ch.enabled, e.enabled) << e.n;
    EXPECT_EQ(ch.explicitRange, 0);
    EXPECT_EQ(ch.rangeIndex, DefaultRangeIndex);
    EXPECT_EQ(ch.decimals, DefaultDecimals);
    EXPECT_EQ(Text(ch.formula), e.formula);
    // The default units are one no-break space, not an empty text.
    EXPECT_EQ(Text(ch.units), std::string(1, char(NoBreakSpace)));
    // Creation does not compile, so even channel 1, which is on, has no program yet.
    EXPECT_EQ(ch.program, nullptr);
    // Range 8 has a full scale of 1.
    EXPECT_EQ(ch.top, NominalTop);
    EXPECT_EQ(ch.bottom, NominalBottom);
  }
  host().DisposeInstance(instance);
}

TEST_F(InstanceTest, RegistersTheSettingsCommand) {
  CREATE_INSTANCE(instance);
  // An assertion rather than an expectation, because back() on an empty list is undefined.
  ASSERT_FALSE(host().ExtensionItems().empty());
  const lumet::ExtensionItem& item = host().ExtensionItems().back();
  EXPECT_EQ(item.text, "Wavelore Settings\xC9");
  EXPECT_EQ(item.kind, 32);
  EXPECT_EQ(item.hostId, host().MapExtensionId(16385, host().ExtensionRef()));
  EXPECT_EQ(Data(instance).commandRef, item.commandRef);
  host().DisposeInstance(instance);
}

TEST_F(InstanceTest, NameWithAndWithoutEllipsis) {
  CREATE_INSTANCE(instance);
  EXPECT_EQ(host().GetName(instance, 0), "Wavelore");
  // -32768 has just the top bit of the 16-bit value set, and that asks for the ellipsis, 0xC9 in
  // the host's character set.
  EXPECT_EQ(host().GetName(instance, -32768), "Wavelore\xC9");
  host().DisposeInstance(instance);
}

TEST_F(InstanceTest, OutOfMemoryGivesNullAndTheAlert) {
  int before = host().Heap().LiveHandleCount();
  // Armed after the count is taken and before creation, so that creation is what meets the
  // failure.
  host().Heap().FailAllocations(lumet::AllocationKind::NewHandle, 0, 1);
  EXPECT_EQ(host().CreateInstance(), nullptr);
  ASSERT_EQ(host().Alerts().size(), 1u);
  EXPECT_EQ(host().Alerts()[0], "Wavelore: Out of memory");
  // A creation that fails must release whatever it had already allocated; with a null result the
  // caller has nothing to dispose of.
  EXPECT_EQ(host().Heap().LiveHandleCount(), before);
}

TEST_F(InstanceTest, DisposalReleasesEverything) {
  // Counted before creation, so the instance's own handle and those it holds must all be gone at
  // the end.
  int before = host().Heap().LiveHandleCount();
  CREATE_INSTANCE(instance);
  // Compile channel 1 so that it holds a program, through message 7.
  MessageBlock message = testing_settings::FormulaMessage(1, "sin(t)");
  host().DeliverMessage(instance, message);
  // Without a program the final count would not show whether disposal releases one, so the test
  // stops here if compiling failed.
  ASSERT_NE(Data(instance).channels[0].program, nullptr);
  host().DisposeInstance(instance);
  EXPECT_EQ(host().Heap().LiveHandleCount(), before);
  // The text after << is evaluated just when the expectation fails, so Alerts()[0] is not read
  // from an empty list.
  EXPECT_TRUE(host().Alerts().empty()) << host().Alerts()[0];
}

TEST_F(InstanceTest, RateIndexAfterCreationIsEight) {
  CREATE_INSTANCE(instance);
  InstanceBlock block{instance};
  // No rate message has been sent, so the selector returns the default from creation.
  EXPECT_EQ(host().Call(14, &block), 8);
  host().DisposeInstance(instance);
}

}  // namespace
