// Selectors 12 to 15 through the built bundle: a channel's range, its display
// description, the rate index and whether it is on.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/host_fixture.h"
#include "tests/support/settings_messages.h"

using namespace testing_settings;

namespace {

// Queries a live instance through the selectors and checks the blocks that come back. The fixture
// creates the instance before each test and disposes of it afterwards. State is changed by a
// delivered message, by writing the instance's record directly or by replacing a host service, and
// the selector is called after that. Channel numbers are 1-based, while the channels array starts
// at 0.
class ChannelInfoTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    instance = host().CreateInstance();
    ASSERT_NE(instance, nullptr);
  }
  void TearDown() override {
    // The instance goes first, while the host that owns its memory is still set up.
    host().DisposeInstance(instance);
    HostFixture::TearDown();
  }
  RangeInfo Range(int16_t channel) {
    ChannelRangeBlock block{};
    block.instance = instance;
    block.channel = channel;
    EXPECT_EQ(host().Call(12, &block), 0);
    return block.range;
  }
  // Selector 13 into a record filled with 0xAB.
  ChannelDisplayInfo Display(int16_t channel) {
    ChannelDisplayInfo info;
    // The fill makes unwritten bytes recognisable: Untouched looks for it over the whole record,
    // and the explicit-range test looks for it in one byte.
    std::memset(&info, 0xAB, sizeof info);
    ChannelDisplayBlock block{instance, channel, &info};
    EXPECT_EQ(host().Call(13, &block), 0);
    return info;
  }
  void Send(int n, const RecordFields& fields) {
    MessageBlock message = RecordMessage(n, fields);
    host().DeliverMessage(instance, message);
  }

  Handle instance = nullptr;
};

bool Untouched(const ChannelDisplayInfo& info) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&info);
  for (size_t i = 0; i < sizeof info; ++i) {
    if (bytes[i] != 0xAB) return false;
  }
  return true;
}

// The host records are packed: their doubles are read as values (+field), never
// bound to a reference at a misaligned address.
TEST_F(ChannelInfoTest, RangeOfAnEnabledChannelAtTheConverterLimitIsUnbounded) {
  // Channel 1 is the one that is on in a fresh instance, and its default range has a full scale of
  // 1.
  RangeInfo range = Range(1);
  EXPECT_EQ(+range.fullScale, 1);
  EXPECT_EQ(+range.upperLimit, 1e18);
  EXPECT_EQ(+range.lowerLimit, -1e18);
}

// The host's own range record, with an upper limit near but not at the converter's.
void NearLimitRange(int16_t, int16_t, RangeInfo* out) {
  std::memset(out, 0, sizeof *out);
  out->fullScale = 2;
  out->displayFactor = 1;
  out->upperLimit = 0.99996;
  out->lowerLimit = -0.99996;
}

TEST_F(ChannelInfoTest, RangeNearTheLimitIsLeftAlone) {
  // Selector 12 gets its range through this slot, so the replacement must be in place before Range
  // is called.
  host().ServiceTable()->slots[host::GetRangeInfoSlot] = reinterpret_cast<void*>(&NearLimitRange);
  RangeInfo range = Range(1);
  EXPECT_EQ(+range.fullScale, 2);
  EXPECT_EQ(+range.upperLimit, 0.99996);
  EXPECT_EQ(+range.lowerLimit, -0.99996);
}

TEST_F(ChannelInfoTest, InvalidOrDisabledChannelGetsTheHostsDefaultRange) {
  // 0, 33 and -1 lie outside 1 to 32, while 2 is a valid channel that is off in a fresh instance.
  for (int16_t channel : {0, 33, -1, 2}) {
    RangeInfo range = Range(channel);
    EXPECT_EQ(+range.fullScale, 10) << channel;  // the host's default: the 10 V range
    EXPECT_EQ(+range.upperLimit, ConverterMax) << channel;
  }
}

TEST_F(ChannelInfoTest, ExplicitRangeIsDescribed) {
  RecordFields fields;
  fields.explicitRange = 1;
  fields.top = 5;
  fields.bottom = -5;
  fields.units = "mA";
  Send(3, fields);
  // Set after Send, because preparing the record recomputes the decimals from the span. The value
  // 2 gives the texts "5.00" and "-5.00".
  Data(instance).channels[2].decimals = 2;
  ChannelDisplayInfo info = Display(3);
  EXPECT_EQ(+info.centre, 0);
  // The span is 5 - (-5) = 10, and the centre lies halfway, at 0.
  EXPECT_EQ(+info.spanFactor, 10 / (1.953125 * 1));
  EXPECT_EQ(Text(info.units), "mA");
  EXPECT_EQ(info.decimals, 2);
  EXPECT_EQ(info.explicitRange, 1);
  EXPECT_EQ(info.unused, 0xAB) << "offset 45 is not written";
  const ExplicitDisplay& display = info.variant.explicitDisplay;
  EXPECT_EQ(display.marker, 256);
  EXPECT_EQ(Text(display.units), "mA");
  EXPECT_EQ(Text(display.topRangeText), "1 V");
  EXPECT_EQ(Text(display.topText), "5.00");
  EXPECT_EQ(Text(display.bottomRangeText), "-1 V");
  EXPECT_EQ(Text(display.bottomText), "-5.00");
}

TEST_F(ChannelInfoTest, DisplayTextsAreCutToTenCharacters) {
  RecordFields fields;
  fields.explicitRange = 1;
  // With two decimals the full text would be "100000000.00", whose first ten characters end at the
  // point. The minus sign takes one place, so the bottom text loses the point too.
  fields.top = 1e8f;
  fields.bottom = -1e8f;
  Send(3, fields);
  Data(instance).channels[2].decimals = 2;
  ChannelDisplayInfo info = Display(3);
  EXPECT_EQ(Text(info.variant.explicitDisplay.topText), "100000000.");
  EXPECT_EQ(Text(info.variant.explicitDisplay.bottomText), "-100000000");
}

TEST_F(ChannelInfoTest, NoDescriptionForDerivedDisabledOrInvalidChannels) {
  EXPECT_TRUE(Untouched(Display(1))) << "range-derived";
  RecordFields fields;
  fields.enabled = 0;
  // The range is explicit here, so being off is the one thing that withholds the description.
  fields.explicitRange = 1;
  Send(4, fields);
  EXPECT_TRUE(Untouched(Display(4))) << "disabled";
  EXPECT_TRUE(Untouched(Display(0)));
  EXPECT_TRUE(Untouched(Display(33)));
}

TEST_F(ChannelInfoTest, RateIndexFollowsTheInstance) {
  MessageBlock message = Message(MessageCode::SetRateIndex);
  PutPayloadI16(message, 11);
  host().DeliverMessage(instance, message);
  InstanceBlock block{instance};
  // The index is the call's own result, not a field of the block. 11 is inside 4 to 14, so
  // clamping leaves it alone.
  EXPECT_EQ(host().Call(14, &block), 11);
}

TEST_F(ChannelInfoTest, StateOfEveryChannelWhateverTheChannelCount) {
  // The host offers 16 channels; channel 20 is reported all the same.
  Data(instance).channels[19].enabled = 1;
  struct Case {
    int16_t channel;
    uint8_t on;
  } cases[] = {{1, 1}, {2, 0}, {20, 1}, {32, 0}, {0, 0}, {33, 0}, {-32768, 0}};
  for (const Case& c : cases) {
    // Both result bytes start as 0xEE, which is neither 0 nor 1, so the checks below fail unless
    // the selector writes both, even for an invalid channel.
    ChannelStateBlock block{instance, c.channel, 0xEE, 0xEE};
    EXPECT_EQ(host().Call(15, &block), 1);
    EXPECT_EQ(block.enabled, c.on) << c.channel;
    EXPECT_EQ(block.disabled, !c.on) << c.channel;
  }
}

}  // namespace
