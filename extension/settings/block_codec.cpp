// The byte-level codec of the stored settings block. Nothing here calls the
// host, so it also builds natively for the fuzzers.
#include "extension/settings/block_codec.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// The float32 nearest to value, as IEEE rounding to nearest gives it: a value
// just above the largest float rounds down to it, and only from the halfway
// point to the next power of two (half a unit in the last place further, a tie
// going to infinity's even side) does it become infinite. The limits are tested
// here because converting a double beyond float32's range is undefined.
float RoundToFloat(double value) {
  constexpr double FloatOverflowPoint = double(FLT_MAX) + 0x1p103;
  if (value >= FloatOverflowPoint) return INFINITY;
  if (value <= -FloatOverflowPoint) return -INFINITY;
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

uint16_t LoadU16(const uint8_t* bytes, ByteOrder order) {
  return order == ByteOrder::Little ? uint16_t(bytes[0] | bytes[1] << 8) : uint16_t(bytes[0] << 8 | bytes[1]);
}

void StoreU16(uint8_t* bytes, uint16_t value, ByteOrder order) {
  uint8_t low = uint8_t(value), high = uint8_t(value >> 8);
  bytes[0] = order == ByteOrder::Little ? low : high;
  bytes[1] = order == ByteOrder::Little ? high : low;
}

void ReverseBytes(uint8_t* bytes, int count) {
  for (int i = 0, j = count - 1; i < j; ++i, --j) {
    uint8_t kept = bytes[i];
    bytes[i] = bytes[j];
    bytes[j] = kept;
  }
}

// Reverses the field of count bytes at offset only when it lies wholly inside the
// block; whether it does depends on positions alone, so a second swap undoes it.
void ReverseField(uint8_t* block, int64_t length, int64_t offset, int count) {
  if (offset + count <= length) ReverseBytes(block + offset, count);
}

void SetScaleAndOffset(ChannelSettings* ch) {
  ch->scale = (NominalTop - NominalBottom) / (ch->top - ch->bottom);
  ch->offset = (ch->top + ch->bottom) * 0.5;
}

}  // namespace

bool BlockReader::Take(int32_t count, const uint8_t** bytes) {
  if (!ok_ || end_ - position_ < count) {
    ok_ = false;
    return false;
  }
  *bytes = position_;
  position_ += count;
  return true;
}

uint8_t BlockReader::ReadU8() {
  const uint8_t* bytes;
  return Take(1, &bytes) ? bytes[0] : 0;
}

uint16_t BlockReader::ReadU16() {
  const uint8_t* bytes;
  return Take(2, &bytes) ? LoadU16(bytes, order_) : 0;
}

float BlockReader::ReadF32() {
  const uint8_t* bytes;
  if (!Take(4, &bytes)) return 0.0f;
  uint8_t ordered[4];
  std::memcpy(ordered, bytes, 4);
  if (order_ != NativeByteOrder) ReverseBytes(ordered, 4);
  float value;
  std::memcpy(&value, ordered, 4);
  return value;
}

void BlockReader::ReadText(StringPtr field, int32_t capacity) {
  uint8_t length = ReadU8();
  const uint8_t* characters;
  if (!Take(length, &characters)) return;
  uint8_t kept = length < capacity ? length : uint8_t(capacity - 1);
  std::memcpy(field + 1, characters, kept);
  field[0] = kept;
}

void BlockWriter::WriteU16(uint16_t value) {
  StoreU16(position_, value, order_);
  position_ += 2;
}

void BlockWriter::WriteF32(float value) {
  uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  if (order_ != NativeByteOrder) ReverseBytes(bytes, 4);
  std::memcpy(position_, bytes, 4);
  position_ += 4;
}

void BlockWriter::WriteText(ConstStr255Param text, int32_t capacity) {
  uint8_t length = text[0] < capacity ? text[0] : uint8_t(capacity - 1);
  *position_++ = length;
  std::memcpy(position_, text + 1, length);
  position_ += length;
}

void WriteSettingsHeader(const SettingsHeader& header, uint8_t* block, ByteOrder order) {
  BlockWriter writer(block, order);
  writer.WriteI16(header.form);
  writer.WriteI16(header.rateIndex);
  writer.WriteI16(header.previewSpanItem);
  writer.WriteU8(header.sendFormulas);
  writer.WriteU8(header.showSampled);
  writer.WriteU8(header.listSeparator);
  writer.WriteU8(header.decimalSeparator);
}

SettingsHeader ReadSettingsHeader(BlockReader& reader) {
  SettingsHeader header;
  header.form = reader.ReadI16();
  header.rateIndex = reader.ReadI16();
  header.previewSpanItem = reader.ReadI16();
  header.sendFormulas = reader.ReadU8();
  header.showSampled = reader.ReadU8();
  header.listSeparator = reader.ReadU8();
  header.decimalSeparator = reader.ReadU8();
  return header;
}

int CompactEntryCount(int16_t form) {
  switch (static_cast<BlockForm>(form)) {
    case BlockForm::Compact:
      return MaxChannels;
    case BlockForm::Compact16:
    case BlockForm::Compact16Revised:
      return 16;
    default:
      return 0;
  }
}

void ChannelToRecord(const ChannelSettings* ch, uint8_t* record) {
  BlockWriter writer(record);
  writer.WriteU8(ch->enabled);
  writer.WriteU8(ch->explicitRange);
  writer.WriteI16(ch->rangeIndex);
  writer.WriteI16(ch->decimals);
  writer.WriteF32(RoundToFloat(ch->top));
  writer.WriteF32(RoundToFloat(ch->bottom));
  BlockWriter(record + ChannelRecordUnitsOffset).WriteText(ch->units, UnitsCapacity);
  BlockWriter(record + ChannelRecordFormulaOffset).WriteText(ch->formula, FormulaCapacity);
}

void RecordToChannel(const uint8_t* record, ChannelSettings* ch) {
  BlockReader reader(record, record + ChannelRecordSize);
  ch->enabled = reader.ReadU8();
  ch->explicitRange = reader.ReadU8();
  ch->rangeIndex = reader.ReadI16();
  ch->decimals = reader.ReadI16();
  ch->top = reader.ReadF32();
  ch->bottom = reader.ReadF32();
  // Each text is read inside its own field: a length byte that claims more than
  // the field holds is cut to the field.
  uint8_t units =
      record[ChannelRecordUnitsOffset] < UnitsCapacity ? record[ChannelRecordUnitsOffset] : uint8_t(UnitsCapacity - 1);
  ch->units[0] = units;
  std::memcpy(ch->units + 1, record + ChannelRecordUnitsOffset + 1, units);
  uint8_t formula = record[ChannelRecordFormulaOffset] < FormulaCapacity ? record[ChannelRecordFormulaOffset]
                                                                         : uint8_t(FormulaCapacity - 1);
  ch->formula[0] = formula;
  std::memcpy(ch->formula + 1, record + ChannelRecordFormulaOffset + 1, formula);
  SetScaleAndOffset(ch);
}

bool ReadCompactEntry(BlockReader& cursor, ChannelSettings* ch) {
  ch->enabled = cursor.ReadU8();
  ch->explicitRange = cursor.ReadU8();
  ch->rangeIndex = cursor.ReadI16();
  int16_t decimals = cursor.ReadI16();
  ch->decimals = decimals < 0 ? 0 : decimals > 8 ? 8 : decimals;
  ch->top = cursor.ReadF32();
  ch->bottom = cursor.ReadF32();
  cursor.ReadText(ch->units, UnitsCapacity);
  cursor.ReadText(ch->formula, FormulaCapacity);
  if (!cursor.Ok()) return false;
  SetScaleAndOffset(ch);
  return true;
}

bool ReadStoredBlock(const uint8_t* block, int32_t length, SettingsHeader* header, ChannelSettings* channels) {
  if (block == nullptr || length < SettingsHeaderSize) return false;
  BlockReader reader(block, block + length);
  *header = ReadSettingsHeader(reader);
  int entries = CompactEntryCount(header->form);
  if (entries == 0) return false;
  for (int k = 0; k < entries; ++k) {
    if (!ReadCompactEntry(reader, &channels[k])) return false;
  }
  return true;
}

int32_t SwapSettingsBlock(void* block, int32_t, int32_t length) {
  if (length <= 0) return EmptyBlockResult;
  auto* bytes = static_cast<uint8_t*>(block);
  for (int64_t offset : {0, 2, 4}) ReverseField(bytes, length, offset, 2);
  // The walk reads only single-byte lengths, which the swap leaves alone, so it
  // visits the same entries in either byte order.
  int64_t start = SettingsHeaderSize;
  for (int entry = 0; entry < MaxChannels && start < length; ++entry) {
    ReverseField(bytes, length, start + ChannelRecordRangeIndexOffset, 2);
    ReverseField(bytes, length, start + ChannelRecordDecimalsOffset, 2);
    ReverseField(bytes, length, start + ChannelRecordTopOffset, 4);
    ReverseField(bytes, length, start + ChannelRecordBottomOffset, 4);
    int64_t unitsAt = start + CompactEntryFixedSize;
    if (unitsAt >= length) break;
    int64_t formulaAt = unitsAt + 1 + bytes[unitsAt];
    if (formulaAt >= length) break;
    start = formulaAt + 1 + bytes[formulaAt];
  }
  return 0;
}

int32_t CompactFixedBlock(uint8_t* block, ByteMover move) {
  int32_t write = SettingsHeaderSize;
  auto moveTo = [&](int32_t from, int32_t count) {
    if (from != write) move(block + from, block + write, count);
    write += count;
  };
  for (int k = 0; k < MaxChannels; ++k) {
    int32_t record = SettingsHeaderSize + k * ChannelRecordSize;
    // The records come from ChannelToRecord, which keeps both texts inside their
    // fields; the lengths are held to the fields all the same.
    uint8_t& units = block[record + ChannelRecordUnitsOffset];
    if (units >= UnitsCapacity) units = UnitsCapacity - 1;
    uint8_t& formula = block[record + ChannelRecordFormulaOffset];
    if (formula >= FormulaCapacity) formula = FormulaCapacity - 1;
    int32_t formulaBytes = 1 + formula;  // read before the first move may overwrite it
    moveTo(record, ChannelRecordUnitsOffset + 1 + units);
    moveTo(record + ChannelRecordFormulaOffset, formulaBytes);
  }
  return write;
}
