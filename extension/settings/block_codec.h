// The byte-level codec of the stored settings block: bounds-checked readers and
// writers, the header, channel records, compact entries, compaction and the swap.
#pragma once

#include <cstdint>

#include "extension/settings/local_data.h"

// Layout of the settings block (all forms share the 10-byte header):
//    0 int16  form: 4259 fixed, 4293 compact (32 entries), 4291/4292 compact (16)
//    2 int16  rateIndex
//    4 int16  previewSpanItem
//    6 uint8  sendFormulas
//    7 uint8  showSampled
//    8 char   list separator in force when written
//    9 char   decimal separator in force when written
// Fixed form: the header, then 32 ChannelRecords of 168 bytes (5386 bytes).
// Compact form: the header, then entries of 16 + u + f bytes with no gaps:
//    0..13    the first 14 bytes of a ChannelRecord
//   14        units, length u, then its u characters
//   15 + u    formula, length f, then its f characters
enum class BlockForm : int16_t {
  Fixed = 4259,
  Compact16 = 4291,
  Compact16Revised = 4292,
  Compact = 4293,
};
constexpr int32_t SettingsHeaderSize = 10;
constexpr int32_t FixedBlockSize = SettingsHeaderSize + MaxChannels * ChannelRecordSize;
constexpr int32_t CompactEntryFixedSize = ChannelRecordUnitsOffset;  // the record's fields before the texts

enum class ByteOrder { Little, Big };
constexpr ByteOrder NativeByteOrder = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? ByteOrder::Big : ByteOrder::Little;

// Reads fields in a given byte order from [position, end). A read that would pass
// end reads nothing, yields 0 and marks the reader failed; later reads fail too.
class BlockReader {
 public:
  BlockReader(const uint8_t* start, const uint8_t* end, ByteOrder order = NativeByteOrder)
      : position_(start), end_(end), order_(order) {}

  uint8_t ReadU8();
  uint16_t ReadU16();
  int16_t ReadI16() { return static_cast<int16_t>(ReadU16()); }
  float ReadF32();
  // A length-prefixed text into a field of capacity bytes (length byte included):
  // the stored length is consumed whole, the field gets at most capacity - 1 characters.
  void ReadText(StringPtr field, int32_t capacity);

  bool Ok() const { return ok_; }
  const uint8_t* Position() const { return position_; }

 private:
  bool Take(int32_t count, const uint8_t** bytes);

  const uint8_t* position_;
  const uint8_t* end_;
  ByteOrder order_;
  bool ok_ = true;
};

// Writes fields in a given byte order into a buffer the caller sized.
class BlockWriter {
 public:
  explicit BlockWriter(uint8_t* start, ByteOrder order = NativeByteOrder) : position_(start), order_(order) {}

  void WriteU8(uint8_t value) { *position_++ = value; }
  void WriteU16(uint16_t value);
  void WriteI16(int16_t value) { WriteU16(static_cast<uint16_t>(value)); }
  void WriteF32(float value);
  // The text's length byte and characters, cut to capacity - 1 characters.
  void WriteText(ConstStr255Param text, int32_t capacity);
  uint8_t* Position() const { return position_; }

 private:
  uint8_t* position_;
  ByteOrder order_;
};

// The header fields as stored.
struct SettingsHeader {
  int16_t form = 0;
  int16_t rateIndex = 0;
  int16_t previewSpanItem = 0;
  uint8_t sendFormulas = 0;
  uint8_t showSampled = 0;
  uint8_t listSeparator = 0;
  uint8_t decimalSeparator = 0;
};

void WriteSettingsHeader(const SettingsHeader& header, uint8_t* block, ByteOrder order = NativeByteOrder);
SettingsHeader ReadSettingsHeader(BlockReader& reader);

// How many compact entries a form announces: 32, 16, or 0 for a form the loader refuses.
int CompactEntryCount(int16_t form);

// Channel record (ChannelRecordSize bytes) from a channel: top and bottom rounded to float32,
// units cut to MaxUnitsLength characters, formula to MaxFormulaLength.
void ChannelToRecord(const ChannelSettings* ch, uint8_t* record);
// The reverse (decimals as stored); then scale and offset from top and bottom.
// channelNumber and program are left alone.
void RecordToChannel(const uint8_t* record, ChannelSettings* ch);

// One compact entry into ch, as RecordToChannel with decimals held to 0..8. The
// cursor moves past the whole entry (16 + u + f bytes as stored); false, with ch
// possibly half-written, when the entry runs past the cursor's end.
bool ReadCompactEntry(BlockReader& cursor, ChannelSettings* ch);

// Reads a whole compact block (in native order) of length bytes into header and
// channels (entry k into channels[k]; channels past the form's count untouched).
// False when the form is not a readable one or the block does not hold every
// entry the form announces; the outputs may then be half-written, so callers
// read into a scratch copy.
bool ReadStoredBlock(const uint8_t* block, int32_t length, SettingsHeader* header, ChannelSettings* channels);

// Converts a stored block between byte orders in place, touching only bytes in
// [block, block + length). Applying it twice restores the block. 0, or EmptyBlockResult
// when the block is empty.
int32_t SwapSettingsBlock(void* block, int32_t ignored, int32_t length);

// Moves count bytes from source to destination; the areas may overlap.
using ByteMover = void (*)(const void* source, void* destination, int32_t count);

// Compacts a fixed block of FixedBlockSize bytes in place into the entries of
// the compact form (the header is left as it is) and answers the compact length.
// Every move goes towards lower addresses; a move onto itself is skipped.
int32_t CompactFixedBlock(uint8_t* block, ByteMover move);
