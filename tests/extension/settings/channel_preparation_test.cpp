// Channel preparation: range clamps, explicit ranges, decimals, scaling, the
// compiled formula and the formula-error message.
#include <gtest/gtest.h>

#include <cmath>

#include "extension/settings/instance.h"
#include "tests/support/host_fixture.h"
#include "tests/support/settings_block_builder.h"
#include "tests/support/settings_messages.h"

using namespace testing_settings;

namespace {

class ChannelPreparationTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    Open();
  }
  void TearDown() override {
    if (instance != nullptr) host().DisposeInstance(instance);
    HostFixture::TearDown();
  }
  void Open() {
    instance = host().CreateInstance();
    ASSERT_NE(instance, nullptr);
    host().ClearAlerts();
  }
  // A channel record through message 49155, which prepares the channel.
  const ChannelSettings& Send(int n, const RecordFields& fields) {
    MessageBlock message = RecordMessage(n, fields);
    host().DeliverMessage(instance, message);
    return Data(instance).channels[n - 1];
  }
  InstanceHandle h() const { return reinterpret_cast<InstanceHandle>(instance); }

  Handle instance = nullptr;
};

TEST_F(ChannelPreparationTest, RangeIndexIsClampedAndTheRangeDerived) {
  struct Case {
    int16_t sent, kept;
    double fullScale;
  } cases[] = {{3, 5, 10}, {-7, 5, 10}, {25, 20, 100}, {9, 9, 500}, {20, 20, 100}};
  for (const Case& c : cases) {
    RecordFields fields;
    fields.rangeIndex = c.sent;
    fields.top = 123;  // replaced by the range's own
    const ChannelSettings& ch = Send(2, fields);
    EXPECT_EQ(ch.rangeIndex, c.kept) << c.sent;
    EXPECT_EQ(ch.top, c.fullScale * NominalTop) << c.sent;
    EXPECT_EQ(ch.bottom, c.fullScale * NominalBottom) << c.sent;
  }
}

TEST_F(ChannelPreparationTest, EqualTopAndBottomAreWidened) {
  RecordFields fields;
  fields.explicitRange = 1;
  fields.top = fields.bottom = 5;
  const ChannelSettings& ch = Send(2, fields);
  EXPECT_EQ(ch.top, 6);
  EXPECT_EQ(ch.bottom, 4);
  EXPECT_EQ(ch.scale, 0.9765625);
  EXPECT_EQ(ch.offset, 5);
}

TEST_F(ChannelPreparationTest, DecimalsFollowTheSpan) {
  struct Case {
    float top, bottom;
    int16_t decimals;
  } cases[] = {
      {0.2f, 0, 4},  {2, 0, 4},        {20, 0, 3},
      {200, 0, 2},   {1000, 0, 2},     {2000, 0, 1},
      {20000, 0, 0}, {1e6f, 0, -1},    {-10, 10, 3},              // top below bottom: the span's magnitude
      {NAN, 0, 4},   {INFINITY, 0, 4}, {INFINITY, -INFINITY, 4},  // no number of places: the default
  };
  for (const Case& c : cases) {
    RecordFields fields;
    fields.explicitRange = 1;
    fields.top = c.top;
    fields.bottom = c.bottom;
    const ChannelSettings& ch = Send(2, fields);
    EXPECT_EQ(ch.decimals, c.decimals) << c.top << " to " << c.bottom;
  }
}

TEST_F(ChannelPreparationTest, TopBelowBottomScalesInverted) {
  RecordFields fields;
  fields.explicitRange = 1;
  fields.top = -1;
  fields.bottom = 1;
  const ChannelSettings& ch = Send(2, fields);
  EXPECT_EQ(ch.scale, -0.9765625);
  EXPECT_EQ(ch.offset, 0);
}

TEST_F(ChannelPreparationTest, DisabledChannelKeepsItsProgramButIsRescaled) {
  Handle sentinel = host::NewHandle(4);  // before taking a reference: allocation moves the record
  ChannelSettings& ch = Data(instance).channels[1];
  ch.program = sentinel;
  ch.enabled = 0;
  ch.explicitRange = 1;
  ch.top = 3;
  ch.bottom = 1;
  PrepareChannelInPlace(2, false, true, true, h());
  EXPECT_EQ(Data(instance).channels[1].program, sentinel);
  EXPECT_EQ(Data(instance).channels[1].scale, 1.953125 / 2);
  EXPECT_EQ(Data(instance).channels[1].offset, 2);
  // compileAlways compiles it all the same, replacing the block's contents.
  PrepareChannelInPlace(2, true, false, true, h());
  EXPECT_EQ(Data(instance).channels[1].program, sentinel) << "the program block is resized, not replaced";
  EXPECT_TRUE(host().Alerts().empty());
}

TEST_F(ChannelPreparationTest, FormulaErrorIsShownFromStringEight) {
  host::LockHandle(instance);
  ChannelSettings& ch = Data(instance).channels[2];
  ch.enabled = 1;
  ch.formula[0] = 3;
  std::memcpy(ch.formula + 1, "2 t", 3);
  PrepareChannel(&ch, false, true, true, h());
  host::UnlockHandle(instance);
  EXPECT_EQ(Data(instance).channels[2].enabled, 0);
  EXPECT_EQ(Data(instance).channels[2].program, nullptr);
  ASSERT_EQ(host().Alerts().size(), 1u);
  // ^0 the channel, ^1 the formula, ^2 the text of error 4 (string 14), ^3 the position.
  EXPECT_EQ(host().Alerts()[0],
            "Channel 3: the formula \xD2"
            "2 t\xD3 has an error at character 1: a value is missing (empty formula or brackets, or an operator "
            "without a value)");
}

TEST_F(ChannelPreparationTest, ErrorWithoutShowErrorIsSilentAndMayKeepTheChannelOn) {
  ChannelSettings ch = Data(instance).channels[0];
  ch.formula[0] = 4;
  std::memcpy(ch.formula + 1, "sin(", 4);
  PrepareChannel(&ch, false, false, false, h());
  EXPECT_EQ(ch.enabled, 1);
  EXPECT_EQ(ch.program, nullptr);
  EXPECT_TRUE(host().Alerts().empty());
}

// Loading prepares channels 1 to channelCount: a host count beyond 0..32 is held
// to it, so that no channel past the record is touched, and a host that offers
// no channels gets none prepared.
TEST_F(ChannelPreparationTest, ChannelCountOutsideZeroTo32IsHeldToIt) {
  struct Case {
    int16_t hostCount;
    int prepared;
  } cases[] = {{40, 32}, {32, 32}, {0, 0}, {-3, 0}, {1, 1}, {5, 5}};
  for (const Case& c : cases) {
    host().DisposeInstance(instance);
    lumet::HostSettings settings;
    settings.channelCount = c.hostCount;
    LoadHost(settings);
    Open();
    testing_blocks::BlockLayout layout = testing_blocks::DefaultBlockLayout();
    for (auto& entry : layout.entries) {
      entry.explicitRange = 1;
      entry.decimals = 12;  // read as 8; preparation then gives 3 for the span of 20
    }
    std::vector<uint8_t> block = testing_blocks::BuildCompactBlock(layout);
    MessageBlock message = BlockMessage(block);
    host().DeliverMessage(instance, message);
    for (int n = 1; n <= MaxChannels; ++n) {
      EXPECT_EQ(Data(instance).channels[n - 1].decimals, n <= c.prepared ? 3 : 8) << c.hostCount << " " << n;
    }
  }
}

}  // namespace
