// The settings block codec on its own: records, compact entries, the loader's
// bounds, compaction and the byte-order swap.
#include "extension/settings/block_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "extension/settings/instance.h"
#include "tests/support/pascal_text.h"
#include "tests/support/settings_block_builder.h"

using testing_blocks::BlockLayout;
using testing_blocks::BuildCompactBlock;
using testing_blocks::DefaultBlockLayout;
using testing_blocks::EntrySpec;

namespace {

// Value-initialised first, so channelNumber, explicitRange, scale and offset start at zero.
// ChannelToRecord takes the raw fields from here, while scale and offset are worked out on the
// reading side.
ChannelSettings Channel(const std::string& units, const std::string& formula) {
  ChannelSettings ch{};
  ch.enabled = 1;
  ch.rangeIndex = 9;
  ch.decimals = 3;
  ch.top = 2.5;
  ch.bottom = -0.1;  // not a float32: rounds on the way to the record
  SetText(ch.units, units);
  SetText(ch.formula, formula);
  return ch;
}

// A fixed block as the dialog holds it, one record per channel.
std::vector<uint8_t> FixedBlock(const std::vector<ChannelSettings>& channels) {
  // The 0xEE filler stands for leftovers in the buffer. Writing a record leaves the bytes behind a
  // short text alone, so this filler stays inside the records and must not turn up in a compacted
  // block.
  std::vector<uint8_t> block(FixedBlockSize, 0xEE);
  SettingsHeader header;
  header.form = static_cast<int16_t>(BlockForm::Fixed);
  WriteSettingsHeader(header, block.data());
  for (int k = 0; k < MaxChannels; ++k) {
    // The list is repeated until all MaxChannels records are filled: one channel gives 32 equal
    // records, two alternate between even and odd records, 16 each. The list must not be empty, as
    // the remainder would then divide by zero.
    ChannelToRecord(&channels[k % channels.size()], block.data() + SettingsHeaderSize + k * ChannelRecordSize);
  }
  return block;
}

// One call of the move routine handed to CompactFixedBlock, kept so that a test can check which
// bytes were shifted and where to.
struct Move {
  const void* source;
  void* destination;
  int32_t count;
};
// Shared by all tests in this program and filled by each compaction. A test that inspects it has
// to clear it first. The pointers from earlier tests outlive their blocks, so old entries may not
// be dereferenced.
std::vector<Move> gMoves;
// A plain function without a context argument, hence the global log. It really moves the bytes,
// because the compaction's result is read back afterwards. memmove is needed since a part shifted
// down by fewer bytes than its own length overlaps its old place.
void RecordingMove(const void* source, void* destination, int32_t count) {
  gMoves.push_back({source, destination, count});
  std::memmove(destination, source, count);
}

// Reads a block held in an exact-size heap buffer, so reads past it are caught
// under the sanitizers.
bool ReadExact(const std::vector<uint8_t>& bytes, size_t length, SettingsHeader* header, ChannelSettings* channels) {
  // length may be 0 but must not exceed bytes.size(). The copy ends exactly at length, so the heap
  // block has no spare bytes that would hide an overrun.
  std::vector<uint8_t> exact(bytes.begin(), bytes.begin() + length);
  return ReadStoredBlock(exact.data(), static_cast<int32_t>(length), header, channels);
}

TEST(ChannelRecord, RoundTripsThroughTheRecord) {
  ChannelSettings in = Channel("mV", "sin(2*t)");
  uint8_t record[ChannelRecordSize] = {};
  ChannelToRecord(&in, record);
  ChannelSettings out{};
  // The record has no place for the channel number. The 7 set here must survive the read, which
  // shows that RecordToChannel fills in fields and does not reset the whole structure.
  out.channelNumber = 7;
  RecordToChannel(record, &out);
  EXPECT_EQ(out.channelNumber, 7);
  EXPECT_EQ(out.enabled, 1);
  EXPECT_EQ(out.rangeIndex, 9);
  EXPECT_EQ(out.decimals, 3);
  EXPECT_EQ(out.top, 2.5);
  EXPECT_EQ(out.bottom, static_cast<double>(-0.1f));
  EXPECT_EQ(Text(out.units), "mV");
  EXPECT_EQ(Text(out.formula), "sin(2*t)");
  // Scale and offset are derived from the limits as read back, so the expectation uses -0.1f and
  // not -0.1. The scale is 1.953125 over the span (a range of -1 to 1 would give 0.9765625) and
  // the offset is the middle of the range, here about 1.2.
  EXPECT_DOUBLE_EQ(out.scale, 1.953125 / (2.5 - double(-0.1f)));
  EXPECT_DOUBLE_EQ(out.offset, (2.5 + double(-0.1f)) * 0.5);
}

TEST(ChannelRecord, OverlongLengthBytesAreCutToTheirFields) {
  uint8_t record[ChannelRecordSize];
  // Filling the record with a printable character makes an overlong copy visible: a formula longer
  // than its field would put an 'x' at formula[128], which was cleared beforehand.
  std::memset(record, 'x', sizeof record);
  record[ChannelRecordUnitsOffset] = 200;
  record[ChannelRecordFormulaOffset] = 255;
  ChannelSettings ch{};
  std::memset(ch.formula, 0, sizeof ch.formula);
  RecordToChannel(record, &ch);
  EXPECT_EQ(ch.units[0], MaxUnitsLength);
  EXPECT_EQ(ch.formula[0], MaxFormulaLength);
  EXPECT_EQ(ch.formula[128], 0) << "nothing written past the 128-byte formula field";
}

TEST(ChannelRecord, WritingCutsOverlongTextsToTheRecordFields) {
  ChannelSettings ch = Channel(std::string(30, 'u'), std::string(200, 'f'));
  // Eight guard bytes follow the record. A 200-character formula copied uncut would run over the
  // first of them, the one checked below.
  uint8_t record[ChannelRecordSize + 8];
  std::memset(record, 0xAB, sizeof record);
  ChannelToRecord(&ch, record);
  EXPECT_EQ(record[ChannelRecordUnitsOffset], MaxUnitsLength);
  EXPECT_EQ(record[ChannelRecordFormulaOffset], MaxFormulaLength);
  EXPECT_EQ(record[ChannelRecordSize], 0xAB) << "nothing written past the record";
}

TEST(ChannelRecord, FloatBeyondFloat32BecomesInfinite) {
  ChannelSettings ch = Channel("V", "t");
  // The record stores both limits as float32, whose largest value is about 3.4e38. Larger doubles
  // become infinities and keep their sign.
  ch.top = 1e300;
  ch.bottom = -1e300;
  uint8_t record[ChannelRecordSize] = {};
  ChannelToRecord(&ch, record);
  ChannelSettings out{};
  RecordToChannel(record, &out);
  EXPECT_EQ(out.top, INFINITY);
  EXPECT_EQ(out.bottom, -INFINITY);
}

TEST(ChannelRecord, FloatJustBeyondFloat32RoundsToTheLargestFloat) {
  // Half a unit in the last place above the largest float is where rounding
  // reaches infinity; anything below it rounds to the largest float.
  const double halfway = double(FLT_MAX) + 0x1p103;
  // FLT_MAX is 2^128 - 2^104 and its last place is worth 2^104, so halfway is 2^128 - 2^103, which
  // a double holds exactly. The tie rounds to the even neighbour, 2^128, which float32 can't hold.
  // The double just below halfway still rounds down to FLT_MAX.
  const struct {
    double stored;
    float expected;
  } cases[] = {
      {double(FLT_MAX), FLT_MAX},
      {std::nextafter(double(FLT_MAX), INFINITY), FLT_MAX},
      {std::nextafter(halfway, 0.0), FLT_MAX},
      {halfway, INFINITY},
      {-std::nextafter(halfway, 0.0), -FLT_MAX},
      {-halfway, -INFINITY},
  };
  for (const auto& c : cases) {
    ChannelSettings ch = Channel("V", "t");
    ch.top = c.stored;
    // The negated value goes through the other limit, so each case checks both signs and both
    // fields at once.
    ch.bottom = -c.stored;
    uint8_t record[ChannelRecordSize] = {};
    ChannelToRecord(&ch, record);
    ChannelSettings out{};
    RecordToChannel(record, &out);
    EXPECT_EQ(out.top, double(c.expected)) << c.stored;
    EXPECT_EQ(out.bottom, -double(c.expected)) << c.stored;
  }
}

TEST(CompactEntry, ReadsFieldsClampsDecimalsAndAdvances) {
  BlockLayout layout = DefaultBlockLayout(2);
  // 12 decimals lie above the accepted range and the -3 of the next entry below it; reading brings
  // them to 8 and 0. The second entry keeps its default formula, which shows that the first one
  // was skipped by the right distance.
  layout.entries[0] = {1, 1, 12, 12, 5.0f, -5.0f, "mV", "cos(t)"};
  layout.entries[1].decimals = -3;
  std::vector<uint8_t> bytes = BuildCompactBlock(layout);
  // An entry carries no marker of its own, so the cursor has to start right behind the header, and
  // each read must begin where the previous one ended.
  BlockReader cursor(bytes.data() + SettingsHeaderSize, bytes.data() + bytes.size());
  ChannelSettings first{}, second{};
  ASSERT_TRUE(ReadCompactEntry(cursor, &first));
  // 16 is the 14 bytes of flags, numbers and limits plus the two length bytes of the texts; 2 and
  // 6 are the characters of "mV" and "cos(t)".
  EXPECT_EQ(cursor.Position(), bytes.data() + SettingsHeaderSize + 16 + 2 + 6);
  ASSERT_TRUE(ReadCompactEntry(cursor, &second));
  EXPECT_EQ(cursor.Position(), bytes.data() + bytes.size());
  EXPECT_EQ(first.enabled, 1);
  EXPECT_EQ(first.explicitRange, 1);
  EXPECT_EQ(first.rangeIndex, 12);
  EXPECT_EQ(first.decimals, 8);
  EXPECT_EQ(first.top, 5.0);
  EXPECT_EQ(Text(first.units), "mV");
  EXPECT_EQ(Text(first.formula), "cos(t)");
  // The span is 5 - (-5) = 10, giving a scale of 0.1953125.
  EXPECT_EQ(first.scale, 1.953125 / 10);
  EXPECT_EQ(second.decimals, 0);
  EXPECT_EQ(Text(second.formula), "sin(2*t)");
}

TEST(CompactEntry, OverlongStoredTextsAreCutButSkippedWhole) {
  BlockLayout layout = DefaultBlockLayout(2);
  // The two texts take 40 and 200 characters in the block, more than the channel keeps. The cursor
  // has to advance by the stored lengths, 16 + 40 + 200 = 256 bytes for this entry; advancing by
  // the cut lengths would start the second entry in the middle of the first one's formula.
  layout.entries[0].units = std::string(40, 'u');
  layout.entries[0].formula = std::string(200, 'f');
  std::vector<uint8_t> bytes = BuildCompactBlock(layout);
  ChannelSettings channels[2] = {};
  BlockReader cursor(bytes.data() + SettingsHeaderSize, bytes.data() + bytes.size());
  ASSERT_TRUE(ReadCompactEntry(cursor, &channels[0]));
  ASSERT_TRUE(ReadCompactEntry(cursor, &channels[1]));
  EXPECT_EQ(Text(channels[0].units), std::string(MaxUnitsLength, 'u'));
  EXPECT_EQ(Text(channels[0].formula), std::string(MaxFormulaLength, 'f'));
  EXPECT_EQ(Text(channels[1].formula), "sin(2*t)");
}

TEST(StoredBlock, ReadsEveryFormAndLeavesTheRestAlone) {
  struct Case {
    int16_t form;
    // The form decides how many entries the reader expects: 32 for 4293, 16 for 4292 and 4291.
    int entries;
  } cases[] = {{4293, 32}, {4292, 16}, {4291, 16}};
  for (const Case& c : cases) {
    BlockLayout layout = DefaultBlockLayout(c.entries);
    layout.form = c.form;
    layout.rateIndex = 11;
    std::vector<uint8_t> bytes = BuildCompactBlock(layout);
    SettingsHeader header;
    ChannelSettings channels[MaxChannels] = {};
    // A marker in each channel, so that those without an entry in the block can be seen to stay as
    // they were.
    for (ChannelSettings& ch : channels) SetText(ch.formula, "kept");
    ASSERT_TRUE(ReadExact(bytes, bytes.size(), &header, channels)) << c.form;
    EXPECT_EQ(header.form, c.form);
    EXPECT_EQ(header.rateIndex, 11);
    // Entries differ in length, so the last one comes out right only if all those before it were
    // walked correctly.
    EXPECT_EQ(Text(channels[c.entries - 1].formula), "sin(" + std::to_string(c.entries) + "*t)");
    // With 32 entries there is no channel behind the last one, and the index would leave the
    // array.
    if (c.entries < MaxChannels) {
      EXPECT_EQ(Text(channels[c.entries].formula), "kept");
    }
  }
}

TEST(StoredBlock, RefusesOtherForms) {
  // 4290 and 4294 lie directly beside the accepted range 4291 to 4293. The rest of the block is
  // well formed, so the refusal can come from the form alone.
  for (int16_t form : {4259, 4290, 4294, 0, -1}) {
    BlockLayout layout = DefaultBlockLayout();
    layout.form = form;
    std::vector<uint8_t> bytes = BuildCompactBlock(layout);
    SettingsHeader header;
    ChannelSettings channels[MaxChannels] = {};
    EXPECT_FALSE(ReadExact(bytes, bytes.size(), &header, channels)) << form;
  }
}

TEST(StoredBlock, RefusesEveryTruncation) {
  std::vector<uint8_t> bytes = BuildCompactBlock(DefaultBlockLayout());
  // The cuts fall at each possible place: in the header, in an entry's numbers, on a length byte
  // and inside a text. The last one drops just the final character of the last formula.
  for (size_t length = 0; length < bytes.size(); ++length) {
    SettingsHeader header;
    ChannelSettings channels[MaxChannels] = {};
    EXPECT_FALSE(ReadExact(bytes, length, &header, channels)) << length;
  }
}

TEST(StoredBlock, RefusesLengthBytesThatRunPastTheEnd) {
  BlockLayout layout = DefaultBlockLayout();
  std::vector<uint8_t> bytes = BuildCompactBlock(layout);
  // The last entry's formula claims 200 characters where 8 remain.
  size_t lastFormula = bytes.size() - 1 - layout.entries.back().formula.size();
  // The formula's text is the last thing in the block, so its length byte sits directly before
  // those characters. The block keeps its size; the claim alone changes.
  bytes[lastFormula] = 200;
  SettingsHeader header;
  ChannelSettings channels[MaxChannels] = {};
  EXPECT_FALSE(ReadExact(bytes, bytes.size(), &header, channels));
  // The first entry's units claim 255: the walk runs off the block.
  bytes = BuildCompactBlock(layout);
  bytes[SettingsHeaderSize + CompactEntryFixedSize] = 255;
  EXPECT_FALSE(ReadExact(bytes, bytes.size(), &header, channels));
}

TEST(StoredBlock, ReadsInsideTheGivenLengthOnly) {
  // A complete block followed by garbage reads the same as the block alone.
  std::vector<uint8_t> bytes = BuildCompactBlock(DefaultBlockLayout());
  size_t length = bytes.size();
  bytes.resize(length + 50, 0xFF);
  SettingsHeader header;
  ChannelSettings channels[MaxChannels] = {};
  EXPECT_TRUE(ReadExact(bytes, length, &header, channels));
}

// Every value a units length byte can take, 0 to 255, on each way a units text
// crosses the 26-byte field: the text keeps at most 25 characters, the first of
// those stored, and no byte beside the field changes. The bytes around the field
// are filled with Fill beforehand, so an overrun shows in any build.
constexpr uint8_t Fill = 0xEE;
constexpr size_t UnitsAt = offsetof(ChannelSettings, units);
constexpr size_t UnitsEnd = UnitsAt + UnitsCapacity;

// Characters that differ from one position to the next and from Fill.
std::string UnitsOfLength(int length) {
  std::string units;
  for (int i = 0; i < length; ++i) units += char('A' + i % 26);
  return units;
}

// The channel's units as the codec should leave them from a stored text, and
// every byte of the record past the field as it was before.
void ExpectUnitsCutInsideTheField(const ChannelSettings& ch, const std::string& stored) {
  const size_t kept = std::min<size_t>(stored.size(), MaxUnitsLength);
  EXPECT_EQ(Text(ch.units), stored.substr(0, kept)) << stored.size();
  const auto* raw = reinterpret_cast<const uint8_t*>(&ch);
  for (size_t at = UnitsEnd; at < offsetof(ChannelSettings, top); ++at) {
    EXPECT_EQ(raw[at], Fill) << "byte " << at - UnitsAt << " of the units field, length " << stored.size();
  }
}

TEST(UnitsLengthByte, EveryStoredLengthIsReadInsideTheBlockAndTheField) {
  for (int length = 0; length <= 255; ++length) {
    BlockLayout layout = DefaultBlockLayout();
    layout.entries[0].units = UnitsOfLength(length);
    std::vector<uint8_t> bytes = BuildCompactBlock(layout);
    ChannelSettings channels[MaxChannels];
    // Filled rather than zeroed, as ExpectUnitsCutInsideTheField looks for Fill behind the units.
    // This also shows that the fields checked below were really written by the read.
    std::memset(channels, Fill, sizeof channels);
    SettingsHeader header;
    ASSERT_TRUE(ReadExact(bytes, bytes.size(), &header, channels)) << length;
    ExpectUnitsCutInsideTheField(channels[0], layout.entries[0].units);
    EXPECT_EQ(channels[0].top, 10.0) << length;
    EXPECT_EQ(Text(channels[0].formula), "sin(1*t)") << length;
    EXPECT_EQ(Text(channels[1].formula), "sin(2*t)") << "the whole stored text is skipped, length " << length;

    // The same text into a bare field with guard bytes behind it.
    uint8_t field[UnitsCapacity + 8];
    std::memset(field, Fill, sizeof field);
    // The address of the first entry's units length byte, where ReadText expects to start.
    const uint8_t* units = bytes.data() + SettingsHeaderSize + CompactEntryFixedSize;
    BlockReader reader(units, bytes.data() + bytes.size());
    // The capacity counts the length byte, so 26 leaves room for 25 characters. For a stored
    // length of 30 the field receives 25 characters and the reader still moves on by 31 bytes.
    reader.ReadText(field, UnitsCapacity);
    EXPECT_EQ(reader.Position(), units + 1 + length);
    EXPECT_EQ(field[0], std::min(length, MaxUnitsLength));
    for (size_t at = UnitsCapacity; at < sizeof field; ++at) EXPECT_EQ(field[at], Fill) << at << ", length " << length;
  }
}

TEST(UnitsLengthByte, EveryRecordLengthIsReadInsideTheRecordsField) {
  for (int length = 0; length <= 255; ++length) {
    uint8_t record[ChannelRecordSize] = {};
    ChannelSettings source = Channel("", "t");
    ChannelToRecord(&source, record);
    // 40 - 14 - 1 = 25 characters fill the record's field completely. The length byte is then set
    // apart from them, so from 26 on it claims more than the field holds.
    const std::string units = UnitsOfLength(ChannelRecordFormulaOffset - ChannelRecordUnitsOffset - 1);
    std::memcpy(record + ChannelRecordUnitsOffset + 1, units.data(), units.size());
    record[ChannelRecordUnitsOffset] = uint8_t(length);
    ChannelSettings ch;
    std::memset(&ch, Fill, sizeof ch);
    RecordToChannel(record, &ch);
    // The record's field holds 25 characters; the byte after them is the formula's length.
    ExpectUnitsCutInsideTheField(ch, units.substr(0, std::min(length, MaxUnitsLength)));
    // The formula is found at its fixed offset in the record, so a wrong units length can't shift
    // it.
    EXPECT_EQ(Text(ch.formula), "t") << length;
  }
}

TEST(UnitsLengthByte, EveryChannelLengthIsWrittenInsideTheRecordsField) {
  for (int length = 0; length <= 255; ++length) {
    ChannelSettings ch = Channel("", "t*t");
    const std::string units = UnitsOfLength(MaxUnitsLength);
    // The text always has 25 characters while the length byte runs through all values, so a length
    // above 25 is a false claim and a smaller one selects the beginning of the text.
    std::memcpy(ch.units + 1, units.data(), units.size());
    ch.units[0] = uint8_t(length);
    uint8_t record[ChannelRecordSize];
    std::memset(record, Fill, sizeof record);
    ChannelToRecord(&ch, record);
    const int kept = std::min(length, MaxUnitsLength);
    EXPECT_EQ(record[ChannelRecordUnitsOffset], kept);
    EXPECT_TRUE(std::equal(units.begin(), units.begin() + kept, record + ChannelRecordUnitsOffset + 1)) << length;
    // Characters behind the kept text are neither cleared nor written. Whatever the buffer held
    // there stays in the record, and readers have to go by the length byte.
    for (int at = ChannelRecordUnitsOffset + 1 + kept; at < ChannelRecordFormulaOffset; ++at) {
      EXPECT_EQ(record[at], Fill) << at << ", length " << length;
    }
    EXPECT_EQ(record[ChannelRecordFormulaOffset], 3) << length;

    // Through a bare field with guard bytes behind it.
    Str255 text;
    SetText(text, UnitsOfLength(length));
    uint8_t field[UnitsCapacity + 8];
    std::memset(field, Fill, sizeof field);
    BlockWriter writer(field);
    writer.WriteText(text, UnitsCapacity);
    // The writer advances by what it wrote, not by the field's capacity: length 4 ends at field +
    // 5, and 25 or more at field + 26. Text packed this way needs no gap before the next item.
    EXPECT_EQ(writer.Position(), field + 1 + kept);
    EXPECT_EQ(field[0], kept);
    for (size_t at = UnitsCapacity; at < sizeof field; ++at) EXPECT_EQ(field[at], Fill) << at << ", length " << length;

    // And compacted from a fixed block whose record lies about its length.
    std::vector<uint8_t> block = FixedBlock({Channel("V", "t*t")});
    // Record 0 holds the single character "V" followed by filler, and its length byte now claims
    // anything from 0 to 255.
    block[SettingsHeaderSize + ChannelRecordUnitsOffset] = uint8_t(length);
    const int32_t compact = CompactFixedBlock(block.data(), RecordingMove);
    // The header, then record 0 with its cut units and "t*t", then 31 entries of 20 bytes with "V"
    // and "t*t". Length 0 gives 10 + 19 + 620 = 649, and from 25 on it is 674.
    EXPECT_EQ(compact, 10 + (16 + kept + 3) + 31 * (16 + 1 + 3)) << length;
    // The form is the header's first field. FixedBlock wrote Fixed there, and the block must carry
    // the compact form before it can be read back as 32 entries.
    BlockWriter(block.data()).WriteI16(static_cast<int16_t>(BlockForm::Compact));
    SettingsHeader header;
    ChannelSettings channels[MaxChannels] = {};
    ASSERT_TRUE(ReadExact(block, size_t(compact), &header, channels)) << length;
    // Just the length is compared, as the characters after "V" are filler bytes from the record.
    EXPECT_EQ(channels[0].units[0], kept);
    EXPECT_EQ(Text(channels[0].formula), "t*t") << length;
    EXPECT_EQ(Text(channels[1].units), "V") << length;
  }
}

TEST(Compaction, ThirtyTwoShortRecordsGive810Bytes) {
  std::vector<uint8_t> block = FixedBlock({Channel("V", "sin(2*t)")});
  int32_t length = CompactFixedBlock(block.data(), RecordingMove);
  EXPECT_EQ(length, 10 + 32 * (16 + 1 + 8));
  BlockWriter(block.data()).WriteI16(static_cast<int16_t>(BlockForm::Compact));
  SettingsHeader header;
  ChannelSettings channels[MaxChannels] = {};
  // The vector still has the size of the fixed block; passing the compact length keeps the remains
  // of the old records away from the reader.
  ASSERT_TRUE(ReadExact(block, length, &header, channels));
  for (const ChannelSettings& ch : channels) {
    EXPECT_EQ(Text(ch.formula), "sin(2*t)");
    EXPECT_EQ(Text(ch.units), "V");
    EXPECT_EQ(ch.rangeIndex, 9);
  }
}

TEST(Compaction, RecordWithFullUnitsIsNotMoved) {
  // Even records have full units and a one-character formula, odd ones short units and a longer
  // formula, so parts that can stay in place and parts that must move both occur.
  std::vector<ChannelSettings> channels = {Channel(std::string(MaxUnitsLength, 'u'), "t"), Channel("V", "t*t")};
  std::vector<uint8_t> block = FixedBlock(channels);
  gMoves.clear();
  int32_t length = CompactFixedBlock(block.data(), RecordingMove);
  // Record 0's fixed part and full units end at 10 + 15 + 25 = 50 (the header,
  // the units' length byte, the units), where its formula already lies: neither
  // part moves; record 1 is the first to move.
  ASSERT_FALSE(gMoves.empty());
  EXPECT_EQ(gMoves.front().source, block.data() + SettingsHeaderSize + ChannelRecordSize);
  // 10 + 14 + 1 + 25 = 50 is where record 0's formula begins, and its length byte and the "t" take
  // two more, so record 1 lands at offset 52.
  EXPECT_EQ(gMoves.front().destination, block.data() + 10 + ChannelRecordUnitsOffset + 1 + MaxUnitsLength + 2);
  for (const Move& move : gMoves) {
    // No move is a no-op, and each goes towards the start of the block. Packing downwards in
    // record order is what allows compaction in place: the target lies in space already dealt
    // with, not in a record still to be read.
    EXPECT_NE(move.source, move.destination);
    EXPECT_LT(move.destination, move.source);
  }
  // 16 entries of 42 bytes and 16 of 20 bytes behind the header: 10 + 672 + 320 = 1002.
  EXPECT_EQ(length, 10 + 16 * (16 + MaxUnitsLength + 1) + 16 * (16 + 1 + 3));
}

// One compact block written out byte by byte, in each byte order: a header,
// two entries of their own, and thirty alike.
//   header   form 4293, rateIndex 11, previewSpanItem 3, sendFormulas 1,
//            showSampled 0, separators ',' and '.'
//   entry 1  on, explicit, range 12, 2 decimals, top 5.5, bottom -0.25, "mV", "t*2"
//   entry 2  off, derived, range 8, 4 decimals, top 1.1, bottom -1.1, "", "sin(t)"
//   3 to 32  off, derived, range 5, 0 decimals, top 1, bottom -1, "", "t"
std::vector<uint8_t> LiteralBlock(ByteOrder order) {
  const bool little = order == ByteOrder::Little;
  std::vector<uint8_t> bytes;
  // Each item is given in both orders side by side, and the chosen one is appended. The bytes are
  // written out by hand so that the expected block does not depend on the codec under test.
  auto put = [&](std::initializer_list<uint8_t> littleBytes, std::initializer_list<uint8_t> bigBytes) {
    bytes.insert(bytes.end(), little ? littleBytes : bigBytes);
  };
  // 4293 is 0x10C5, stored as C5 10 in little-endian order and 10 C5 in big-endian order. The
  // flags and separators in the next item are single bytes and so are the same in both.
  put({0xC5, 0x10, 0x0B, 0x00, 0x03, 0x00}, {0x10, 0xC5, 0x00, 0x0B, 0x00, 0x03});
  put({0x01, 0x00, ',', '.'}, {0x01, 0x00, ',', '.'});
  // 5.5 is the float32 0x40B00000 and -0.25 is 0xBE800000. Each limit is reversed within its own
  // four bytes, each 16-bit number within its two.
  put({0x01, 0x01, 0x0C, 0x00, 0x02, 0x00, 0x00, 0x00, 0xB0, 0x40, 0x00, 0x00, 0x80, 0xBE},
      {0x01, 0x01, 0x00, 0x0C, 0x00, 0x02, 0x40, 0xB0, 0x00, 0x00, 0xBE, 0x80, 0x00, 0x00});
  put({2, 'm', 'V', 3, 't', '*', '2'}, {2, 'm', 'V', 3, 't', '*', '2'});
  // 1.1 has no exact float32; the nearest one is 0x3F8CCCCD, and -1.1 differs from it in the sign
  // bit.
  put({0x00, 0x00, 0x08, 0x00, 0x04, 0x00, 0xCD, 0xCC, 0x8C, 0x3F, 0xCD, 0xCC, 0x8C, 0xBF},
      {0x00, 0x00, 0x00, 0x08, 0x00, 0x04, 0x3F, 0x8C, 0xCC, 0xCD, 0xBF, 0x8C, 0xCC, 0xCD});
  put({0, 6, 's', 'i', 'n', '(', 't', ')'}, {0, 6, 's', 'i', 'n', '(', 't', ')'});
  for (int k = 3; k <= 32; ++k) {
    put({0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0xBF, 0, 1, 't'},
        {0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00, 0xBF, 0x80, 0x00, 0x00, 0, 1, 't'});
  }
  return bytes;
}

// The block's channels as the dialog holds them.
std::vector<ChannelSettings> LiteralChannels() {
  // These values must be kept in step with the bytes in LiteralBlock, since the tests compare the
  // two in both directions.
  std::vector<ChannelSettings> channels(MaxChannels, ChannelSettings{});
  for (ChannelSettings& ch : channels) {
    ch.rangeIndex = 5;
    ch.top = 1.0;
    ch.bottom = -1.0;
    SetText(ch.formula, "t");
  }
  // Reset as a whole, so that nothing from the common settings above remains in the two special
  // channels.
  channels[0] = ChannelSettings{};
  channels[0].enabled = 1;
  channels[0].explicitRange = 1;
  channels[0].rangeIndex = 12;
  channels[0].decimals = 2;
  channels[0].top = 5.5;
  channels[0].bottom = -0.25;
  SetText(channels[0].units, "mV");
  SetText(channels[0].formula, "t*2");
  channels[1] = ChannelSettings{};
  channels[1].rangeIndex = 8;
  channels[1].decimals = 4;
  channels[1].top = 1.1;  // stored as the float32 nearest to it
  channels[1].bottom = -1.1;
  SetText(channels[1].formula, "sin(t)");
  return channels;
}

TEST(LiteralBlock, TheCodecWritesTheMachinesOrderAndReadsItBack) {
  const std::vector<uint8_t> expected = LiteralBlock(testing_blocks::MachineByteOrder);
  // 10 + 21 + 22 + 30 * 17 = 563 bytes; a slip in the hand-written bytes shows up here and not as
  // a confusing difference further down.
  ASSERT_EQ(expected.size(), 10u + (16 + 2 + 3) + (16 + 0 + 6) + 30 * (16 + 0 + 1));

  // Written: the fixed block as the dialog builds it, then compacted.
  const std::vector<ChannelSettings> channels = LiteralChannels();
  std::vector<uint8_t> block = FixedBlock(channels);
  SettingsHeader header;
  header.form = static_cast<int16_t>(BlockForm::Compact);
  header.rateIndex = 11;
  header.previewSpanItem = 3;
  header.sendFormulas = 1;
  header.listSeparator = ',';
  header.decimalSeparator = '.';
  // Replaces the header FixedBlock wrote. The form already says Compact while the records are
  // still fixed, whereas other tests compact with Fixed in place; both work, so compaction goes by
  // the layout and not by the form.
  WriteSettingsHeader(header, block.data());
  const int32_t length = CompactFixedBlock(block.data(), RecordingMove);
  // Cuts off the remains of the fixed records, so that the comparison covers the compact bytes
  // exactly, filler leaks included.
  block.resize(size_t(length));
  EXPECT_EQ(block, expected);

  // Read: every field as written out above.
  SettingsHeader read;
  ChannelSettings out[MaxChannels] = {};
  // Reads the hand-written bytes, not the block just produced, so a mistake made alike in writing
  // and reading can't cancel out.
  ASSERT_TRUE(ReadExact(expected, expected.size(), &read, out));
  EXPECT_EQ(read.form, 4293);
  EXPECT_EQ(read.rateIndex, 11);
  EXPECT_EQ(read.previewSpanItem, 3);
  EXPECT_EQ(read.sendFormulas, 1);
  EXPECT_EQ(read.showSampled, 0);
  EXPECT_EQ(read.listSeparator, ',');
  EXPECT_EQ(read.decimalSeparator, '.');
  for (int k = 0; k < MaxChannels; ++k) {
    EXPECT_EQ(out[k].enabled, channels[k].enabled) << k;
    EXPECT_EQ(out[k].explicitRange, channels[k].explicitRange) << k;
    EXPECT_EQ(out[k].rangeIndex, channels[k].rangeIndex) << k;
    EXPECT_EQ(out[k].decimals, channels[k].decimals) << k;
    // The limits pass through float32 in the block: 1.1 comes back as double(1.1f), not as the
    // double 1.1.
    EXPECT_EQ(out[k].top, double(float(channels[k].top))) << k;
    EXPECT_EQ(out[k].bottom, double(float(channels[k].bottom))) << k;
    EXPECT_EQ(Text(out[k].units), Text(channels[k].units)) << k;
    EXPECT_EQ(Text(out[k].formula), Text(channels[k].formula)) << k;
  }
}

TEST(LiteralBlock, TheSwapTurnsOneByteOrderIntoTheOther) {
  const std::vector<uint8_t> little = LiteralBlock(ByteOrder::Little);
  const std::vector<uint8_t> big = LiteralBlock(ByteOrder::Big);
  std::vector<uint8_t> swapped = little;
  // The swap works in place and has to walk the entries, because texts of varying length shift the
  // numbers behind them. The length bytes are single bytes and read the same in either order.
  EXPECT_EQ(SwapSettingsBlock(swapped.data(), 0, int32_t(swapped.size())), 0);
  EXPECT_EQ(swapped, big);
  EXPECT_EQ(SwapSettingsBlock(swapped.data(), 0, int32_t(swapped.size())), 0);
  EXPECT_EQ(swapped, little);
  // The readers and writers of the other order agree with the bytes as well.
  BlockReader reader(big.data(), big.data() + big.size(), ByteOrder::Big);
  // Reading the header also moves the reader on to the first entry, so ReadCompactEntry below has
  // to come after it.
  const SettingsHeader header = ReadSettingsHeader(reader);
  EXPECT_EQ(header.form, 4293);
  EXPECT_EQ(header.previewSpanItem, 3);
  uint8_t written[SettingsHeaderSize];
  WriteSettingsHeader(header, written, ByteOrder::Big);
  EXPECT_TRUE(std::equal(written, written + SettingsHeaderSize, big.begin()));
  ChannelSettings first{};
  ASSERT_TRUE(ReadCompactEntry(reader, &first));
  EXPECT_EQ(first.rangeIndex, 12);
  EXPECT_EQ(first.decimals, 2);
  EXPECT_EQ(first.top, 5.5);
  EXPECT_EQ(first.bottom, -0.25);
}

TEST(Swap, EmptyBlockIsRefused) {
  uint8_t byte = 7;
  // An empty block has its own result code, and the byte at the given address must stay untouched.
  EXPECT_EQ(SwapSettingsBlock(&byte, 0, 0), EmptyBlockResult);
  EXPECT_EQ(byte, 7);
}

TEST(Swap, ConvertsBetweenTheByteOrders) {
  BlockLayout layout = DefaultBlockLayout();
  // The longest texts that fit, placed in the fourth entry, so that the entries behind it are
  // converted correctly only if both texts are passed over in full.
  layout.entries[3] = {1, 1, 12, 2, 5.5f, -0.25f, std::string(MaxUnitsLength, 'u'), std::string(MaxFormulaLength, 'f')};
  std::vector<uint8_t> little = BuildCompactBlock(layout, ByteOrder::Little);
  std::vector<uint8_t> big = BuildCompactBlock(layout, ByteOrder::Big);
  std::vector<uint8_t> swapped = little;
  EXPECT_EQ(SwapSettingsBlock(swapped.data(), 0, static_cast<int32_t>(swapped.size())), 0);
  EXPECT_EQ(swapped, big);
  EXPECT_EQ(SwapSettingsBlock(swapped.data(), 0, static_cast<int32_t>(swapped.size())), 0);
  EXPECT_EQ(swapped, little);
}

TEST(Swap, TwiceRestoresAnyPrefixAndStaysInside) {
  std::vector<uint8_t> block = BuildCompactBlock(DefaultBlockLayout());
  // Steps of 7 let the cuts fall in different parts of the entries. The second swap sees numbers
  // the first one has already turned, so what it swaps must come out the same for both orders,
  // even where the block breaks off. The result codes are not checked, just the bytes.
  for (size_t length = 1; length <= block.size(); length += 7) {
    std::vector<uint8_t> exact(block.begin(), block.begin() + length);
    SwapSettingsBlock(exact.data(), 0, static_cast<int32_t>(length));
    SwapSettingsBlock(exact.data(), 0, static_cast<int32_t>(length));
    EXPECT_TRUE(std::equal(exact.begin(), exact.end(), block.begin())) << length;
  }
}

TEST(Decimals, FollowTheSpan) {
  // The cases fit 5 minus the base-10 logarithm of the span's size rounded up, with 4 as the upper
  // limit: 200 gives 5 - 3 = 2, and 1000 still gives 2 while 2000 gives 1. The sign is ignored,
  // and zero, infinities and NaN give 4. Large spans give negative numbers, which are not raised
  // to 0 here.
  struct Case {
    double span;
    int16_t decimals;
  } cases[] = {{0.2, 4}, {2, 4}, {20, 3},       {200, 2},       {1000, 2}, {2000, 1},   {20000, 0},   {1e6, -1},
               {-20, 3}, {0, 4}, {INFINITY, 4}, {-INFINITY, 4}, {NAN, 4},  {1e-300, 4}, {1e300, -295}};
  for (const Case& c : cases) EXPECT_EQ(DecimalsForSpan(c.span), c.decimals) << c.span;
}

}  // namespace
