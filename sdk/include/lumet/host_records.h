// Records exchanged with the Lumet host, in the host's fixed byte layout:
// 2-byte packing, 32-bit pointers and handles, the machine's byte order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolbox/types.h"

struct OpaqueGraph;
struct OpaqueTimebase;
using GraphRef = OpaqueGraph*;        // the host's graph control
using TimebaseRef = OpaqueTimebase*;  // the host's timebase object

// The host's procedure that converts a stored settings block to the other byte
// order; answers 0, or -4940 for an empty block.
using BlockSwapProc = int32_t (*)(void* block, int32_t ignored, int32_t length);

#pragma pack(push, 2)

// The host's description of one input range. Only the four float64 fields are
// read by the extension; the rest is the host's.
//   34 fullScale      the range's full-scale value, in the range's own unit
//   42 displayFactor  converts that unit to volts
//   50 upperLimit     in converter units
//   58 lowerLimit     in converter units
struct RangeInfo {
  uint8_t hostPrivate[34];
  double fullScale;
  double displayFactor;
  double upperLimit;
  double lowerLimit;
  uint8_t hostTail[6];
};
static_assert(sizeof(RangeInfo) == 72);
static_assert(offsetof(RangeInfo, fullScale) == 34);
static_assert(offsetof(RangeInfo, displayFactor) == 42);
static_assert(offsetof(RangeInfo, upperLimit) == 50);
static_assert(offsetof(RangeInfo, lowerLimit) == 58);

// How a channel's values are to be displayed. The variant part at 46 holds either
// the RangeInfo of the channel's range (for the preview's graph control) or the
// explicit description (selector 13).
struct ExplicitDisplay {
  int16_t marker;            // 256
  uint8_t units[26];         // at most 25 characters
  uint8_t topRangeText[11];  // each 11-byte text is followed by a pad byte
  uint8_t pad1;
  uint8_t topText[11];
  uint8_t pad2;
  uint8_t bottomRangeText[11];
  uint8_t pad3;
  uint8_t bottomText[11];
  uint8_t pad4;
};
static_assert(sizeof(ExplicitDisplay) == 76);

struct ChannelDisplayInfo {
  double centre;
  double spanFactor;
  uint8_t units[26];
  int16_t decimals;
  uint8_t explicitRange;
  uint8_t unused;
  union {
    RangeInfo range;
    ExplicitDisplay explicitDisplay;
  } variant;
};
static_assert(offsetof(ChannelDisplayInfo, units) == 16);
static_assert(offsetof(ChannelDisplayInfo, decimals) == 42);
static_assert(offsetof(ChannelDisplayInfo, explicitRange) == 44);
static_assert(offsetof(ChannelDisplayInfo, variant) == 46);
static_assert(offsetof(ChannelDisplayInfo, variant) + offsetof(ExplicitDisplay, units) == 48);
static_assert(offsetof(ChannelDisplayInfo, variant) + offsetof(ExplicitDisplay, topRangeText) == 74);
static_assert(offsetof(ChannelDisplayInfo, variant) + offsetof(ExplicitDisplay, topText) == 86);
static_assert(offsetof(ChannelDisplayInfo, variant) + offsetof(ExplicitDisplay, bottomRangeText) == 98);
static_assert(offsetof(ChannelDisplayInfo, variant) + offsetof(ExplicitDisplay, bottomText) == 110);
static_assert(sizeof(ChannelDisplayInfo) == 122);

// Filled by the graph control's GraphGetYAxis; the caller reserves 24 bytes.
struct GridRecord {
  double first;
  double step;
  uint8_t hostPrivate[8];
};
static_assert(sizeof(GridRecord) == 24);

// A record of 72 bytes whose float64 at 42 is a time between samples, in
// seconds: filled by TimebaseInfo, GetRateInfo and GetHostState.
struct IntervalRecord {
  uint8_t hostPrivate[42];
  double interval;
  uint8_t hostTail[22];
};
static_assert(sizeof(IntervalRecord) == 72);
static_assert(offsetof(IntervalRecord, interval) == 42);

// What SaveGraphicsState keeps for RestoreGraphicsState; its content is the host's.
struct GraphicsStateSave {
  uint8_t hostPrivate[64];
};

// One channel's settings as a stored record (168 bytes); also the payload of
// message 49155. Read and written byte-wise: the floats are unaligned.
//    0 uint8    enabled
//    1 uint8    explicitRange
//    2 int16    rangeIndex
//    4 int16    decimals
//    6 float32  top
//   10 float32  bottom
//   14 text 26  units (at most 25 characters)
//   40 text 128 formula (at most 127 characters)
constexpr int ChannelRecordSize = 168;
constexpr int ChannelRecordEnabledOffset = 0;
constexpr int ChannelRecordExplicitRangeOffset = 1;
constexpr int ChannelRecordRangeIndexOffset = 2;
constexpr int ChannelRecordDecimalsOffset = 4;
constexpr int ChannelRecordTopOffset = 6;
constexpr int ChannelRecordBottomOffset = 10;
constexpr int ChannelRecordUnitsOffset = 14;
constexpr int ChannelRecordFormulaOffset = 40;
constexpr int MaxUnitsLength = 25;     // characters of the units text
constexpr int MaxFormulaLength = 127;  // characters of the formula text

// What a fresh instance puts into a channel record, and so what a host that
// builds a record of its own starts from.
constexpr int16_t DefaultRangeIndex = 8;
constexpr int16_t DefaultDecimals = 4;

// The record that selector 9 points to.
//   0 int16   sub-code (message 57346)
//   2 uint16  message code, extension-relative
//   4 int32   channel number (messages 7 and 49155)
//   8 ...     message-specific: uint8 (6); int16 (49155, 49157, 57346);
//             the formula text itself, up to 256 bytes (7)
//  10 ...     the ChannelRecord itself (49155); pointer to the block (57346)
struct MessageBlock {
  int16_t subCode;
  uint16_t code;
  int32_t channel;
  uint8_t payload[256];
};
static_assert(offsetof(MessageBlock, code) == 2);
static_assert(offsetof(MessageBlock, channel) == 4);
static_assert(offsetof(MessageBlock, payload) == 8);
static_assert(sizeof(MessageBlock) >= 10 + ChannelRecordSize);

#pragma pack(pop)
