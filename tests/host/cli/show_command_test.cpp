// lumet show on a document and on raw blocks of either byte order: the command
// as a person runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "host/documents/document.h"
#include "tests/support/run_command.h"
#include "tests/support/settings_block_builder.h"
#include "tests/support/temp_dir_fixture.h"

namespace {

namespace fs = std::filesystem;

// Writes one settings layout as a block, raw or inside a document, runs lumet show on it and looks
// for expected lines in the output. SetUp fills the layout anew for each test; a test that changes
// it must do so before the block is built.
class ShowCommandTest : public TempDirFixture {
 protected:
  void SetUp() override {
    TempDirFixture::SetUp();
    layout = testing_blocks::DefaultBlockLayout();
    layout.rateIndex = 13;
    // The units literal is split because a hex escape takes every hex digit that follows: "\xB5A"
    // would be read as a single character. The 4 decimals expected in the output come from the
    // span, 5 - (-5) = 10, as channel preparation derives them.
    layout.entries[1] = {1,
                         1,
                         9,
                         2,
                         5.0f,
                         -5.0f,
                         "\xB5"
                         "A",
                         "2*t"};                             // µA in Mac OS Roman
    // Without an explicit range the two zeros are not shown: the top and bottom become those of
    // the range, 2 V and -2 V.
    layout.entries[2] = {1, 0, 7, 2, 0.0f, 0.0f, "V", "t"};  // on the range 2 V, shown as the range
  }
  std::string BlockFile(ByteOrder order) {
    std::vector<uint8_t> bytes = testing_blocks::BuildCompactBlock(layout, order);
    std::string path = (dir / "block.bin").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the command opens the file. Each call overwrites the same block.bin, so a run must finish
    // before the next call.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  // Channel 2 is on the range 500 mV (index 9), shown from -5 to 5 µA with 4
  // decimals, channel 3 on the range 2 V (index 7) as the range shows it; the
  // rate index 13 is 100 000 samples per second.
  static void ExpectChannelTwo(const CommandResult& run) {
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("rate: 100000 samples per second\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("channel 2: on, range 500 mV: top 5.0000 µA, bottom -5.0000 µA, 4 decimals\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("channel 1: off\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("channel 3: on, range 2 V: top 2 V, bottom -2 V\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("channel 4: off\n"), std::string::npos) << run.out;
    // The same check also covers documents and raw blocks, so only lines common to both are looked
    // for, and the verbose details must be absent.
    EXPECT_EQ(run.out.find("display factor"), std::string::npos) << "internals only with --verbose: " << run.out;
  }
  static void ExpectChannelTwoVerbose(const CommandResult& run) {
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("rate index: 13\n"), std::string::npos) << run.out;
    // The centre is the midpoint of top and bottom, (5 + -5) / 2 = 0. The texts pair each end of
    // the input range with the value shown for it: 500 mV reads 5.0000 and -500 mV reads -5.0000.
    EXPECT_NE(run.out.find("channel 2: on, range 500 mV: top 5.0000 µA, bottom -5.0000 µA, 4 decimals\n"
                           "  range: full scale 500, display factor 0.001, limits 1e+18 to -1e+18\n"
                           "  display: centre 0, span factor 5120, units \"µA\", decimals 4\n"
                           "  texts: top \"500 mV\" = \"5.0000\", bottom \"-500 mV\" = \"-5.0000\"\n"),
              std::string::npos)
        << run.out;
  }

  testing_blocks::BlockLayout layout;
};

TEST_F(ShowCommandTest, ShowsADocumentOfEitherByteOrder) {
  for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
    lumet::HostDocument document;
    document.settings.channelCount = 4;
    // The document records the byte order beside the block, so show needs no --block-byte-order
    // here. The bytes and the recorded order must be set from the same loop value.
    document.settingsBlock =
        lumet::StoredBlock{testing_blocks::BuildCompactBlock(layout, order),
                           order == ByteOrder::Big ? lumet::BlockByteOrder::Big : lumet::BlockByteOrder::Little};
    std::string path = (dir / "doc.lumet").string();
    lumet::WriteDocument(path, document);
    CommandResult run = RunLumet({"show", "-d", path});
    ExpectChannelTwo(run);
    ExpectChannelTwoVerbose(RunLumet({"show", "--verbose", "-d", path}));
    EXPECT_NE(run.out.find("channels: 4\n"), std::string::npos) << run.out;
    // The document's channelCount of 4 ends the list, although the same block shown raw gives 16
    // channels.
    EXPECT_EQ(run.out.find("channel 5:"), std::string::npos) << run.out;
  }
}

TEST_F(ShowCommandTest, ShowsARawBlockOfEitherByteOrder) {
  ExpectChannelTwo(RunLumet({"show", "--block", BlockFile(ByteOrder::Little)}));
  // A raw block carries no note of its order for the command line to rely on here: little-endian
  // is read without an option, big-endian is named.
  ExpectChannelTwo(RunLumet({"show", "--block", BlockFile(ByteOrder::Big), "--block-byte-order", "big"}));
}

// The JSON form, read by a JSON parser: the values the block holds, by name.
TEST_F(ShowCommandTest, JsonFormHoldsEachChannelsRangeTopAndBottom) {
  CommandResult run = RunLumet({"show", "--json", "--block", BlockFile(ByteOrder::Little)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json answer = nlohmann::json::parse(run.out);
  EXPECT_EQ(answer.at("channelCount"), 16);
  EXPECT_EQ(answer.at("samplesPerSecond"), 100000.0);
  EXPECT_EQ(answer.at("rateIndex"), 13);
  ASSERT_EQ(answer.at("channels").size(), 16u);
  // Whole objects are compared, so an extra key fails the test as well as a missing one: a channel
  // that is off has only its number and its state.
  EXPECT_EQ(answer.at("channels").at(0), nlohmann::json::parse(R"({"channel": 1, "on": false})"));
  const nlohmann::json& two = answer.at("channels").at(1);
  EXPECT_EQ(two, nlohmann::json::parse(R"({"channel": 2, "on": true, "range": "500 mV", "rangeIndex": 9,
                                           "units": "µA", "top": 5.0, "bottom": -5.0, "decimals": 4,
                                           "topText": "5.0000", "bottomText": "-5.0000"})"));
  // Channel 3 follows its range, so it has no decimals, topText or bottomText, unlike channel 2
  // with its explicit range.
  EXPECT_EQ(answer.at("channels").at(2), nlohmann::json::parse(R"({"channel": 3, "on": true, "range": "2 V",
                                           "rangeIndex": 7, "units": "V", "top": 2.0, "bottom": -2.0})"));
  EXPECT_EQ(answer.at("channels").at(3), nlohmann::json::parse(R"({"channel": 4, "on": false})"));
}

TEST_F(ShowCommandTest, BrokenBlockIsReportedAndTheDefaultsShown) {
  std::vector<uint8_t> bytes = testing_blocks::BuildCompactBlock(layout);
  // Only this length byte is spoilt, yet nothing of the block is used: the output has 2000 samples
  // per second, not the layout's 100000, and channel 2 off, though the layout has it on.
  bytes[10 + 14] = 250;  // the first entry's units claim more than the block holds
  std::string path = (dir / "broken.bin").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  CommandResult run = RunLumet({"show", "--block", path});
  // An unreadable block is an alert on stderr, not a failure: the command still exits with 0 and
  // prints settings.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("alert: The stored Wavelore settings could not be read."), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("rate: 2000 samples per second\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("channel 2: off\n"), std::string::npos) << run.out;
}

TEST_F(ShowCommandTest, MissingDocumentIsOneLineAndAFailure) {
  CommandResult run = RunLumet({"show", "-d", (dir / "absent.lumet").string()});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.err.find("lumet: cannot open document"), std::string::npos) << run.err;
  // Unlike a broken block, a missing document gives no defaults: stdout stays empty and the exit
  // code is not 0.
  EXPECT_TRUE(run.out.empty()) << run.out;
}

}  // namespace

namespace {

// Ranges that the display record's texts cannot show (cut, or below their
// decimals) are written as numbers a person can read, without the decimals.
TEST_F(ShowCommandTest, LongAndTinyRangesAreReadable) {
  // At 4 decimals 1e-7 would read 0.0000, hence the exponent form. 1000.001 and 1000 differ only
  // in the third decimal, so they keep all 4 places, while 500000 to -500000 spans 1e6 and needs
  // none.
  const struct {
    testing_blocks::EntrySpec entry;
    std::string line;
  } cases[] = {
      {{1, 1, 9, 2, 1.2e9f, -1.2e9f, "Pa", "t"}, "top 1.2e9 Pa, bottom -1.2e9 Pa\n"},
      {{1, 1, 9, 2, 1e-7f, -1e-7f, "nT", "t"}, "top 1e-7 nT, bottom -1e-7 nT\n"},
      {{1, 1, 9, 2, 1000.001f, 1000.0f, "K", "t"}, "top 1000.0010 K, bottom 1000.0000 K, 4 decimals\n"},
      {{1, 1, 9, 2, 5e5f, -5e5f, "Pa", "t"}, "top 500000 Pa, bottom -500000 Pa\n"},
      {{1, 1, 9, 2, -2.5e-5f, -3e-5f, "A", "t"}, "top -2.5e-5 A, bottom -3e-5 A\n"},
      {{1, 1, 9, 4, 0.25f, -0.125f, "V", "t"}, "top 0.2500 V, bottom -0.1250 V, 4 decimals\n"},
  };
  for (const auto& c : cases) {
    layout.entries[1] = c.entry;
    CommandResult run = RunLumet({"show", "--block", BlockFile(ByteOrder::Little)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Each expected line ends in a newline right after the bottom value or the decimals, so a
    // stray "decimals" part would fail the match. The start is the same for all cases because each
    // entry keeps range index 9.
    EXPECT_NE(run.out.find("channel 2: on, range 500 mV: " + c.line), std::string::npos) << run.out;
  }
}

}  // namespace
