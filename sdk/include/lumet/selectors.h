// The parameter blocks that the host passes to Main1, one per selector, in the
// host's layout: 2-byte packing, 32-bit pointers and handles.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lumet/host_records.h"
#include "toolbox/types.h"

// Selectors of Main1.
enum class Selector : int16_t {
  SetReference = 0,
  Version = 1,     // answered with the extension's version word
  YesNoQuery = 2,  // a question of the host, answered 1 (yes) or 0
  Notice = 3,      // a notice of the host that asks for no answer
  RegisterSwapper = 4,
  Reserved5 = 5,
  CreateInstance = 6,
  DisposeInstance = 7,
  GetName = 8,
  HandleMessage = 9,
  ControlSampling = 10,
  GetSamples = 11,
  GetChannelRange = 12,
  GetChannelDisplay = 13,
  GetRateIndex = 14,
  GetChannelState = 15,
  OpenSettings = 16,
};

#pragma pack(push, 2)

struct ReferenceBlock {  // selector 0
  int16_t referenceNumber;
};

struct InstanceBlock {  // selectors 7 and 14
  Handle instance;
};

struct NameBlock {  // selector 8
  Handle instance;
  StringPtr out;
  int16_t flags;
};

struct MessageCallBlock {  // selector 9
  Handle instance;
  MessageBlock* message;
};

struct ControlSamplingBlock {  // selector 10
  Handle instance;
  int16_t code;
  int32_t argument;
};

struct GetSamplesBlock {  // selector 11
  Handle instance;
  int16_t count;
  float* values;
  int32_t reservedA;
  int32_t reservedB;
  uint32_t startTick;
};

struct ChannelRangeBlock {  // selector 12: the RangeInfo lies in the block itself
  Handle instance;
  int16_t channel;
  RangeInfo range;
};

struct ChannelDisplayBlock {  // selector 13: a pointer to the record
  Handle instance;
  int16_t channel;
  ChannelDisplayInfo* display;
};

struct ChannelStateBlock {  // selector 15
  Handle instance;
  int16_t channel;
  uint8_t enabled;
  uint8_t disabled;
};

struct OpenSettingsBlock {  // selector 16
  Handle instance;
  int16_t channel;
};

#pragma pack(pop)

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(NameBlock, out) == 4 && offsetof(NameBlock, flags) == 8);
static_assert(offsetof(MessageCallBlock, message) == 4);
static_assert(offsetof(ControlSamplingBlock, code) == 4 && offsetof(ControlSamplingBlock, argument) == 6);
static_assert(offsetof(GetSamplesBlock, count) == 4 && offsetof(GetSamplesBlock, values) == 6);
static_assert(offsetof(GetSamplesBlock, reservedA) == 10 && offsetof(GetSamplesBlock, reservedB) == 14);
static_assert(offsetof(GetSamplesBlock, startTick) == 18);
static_assert(offsetof(ChannelRangeBlock, channel) == 4 && offsetof(ChannelRangeBlock, range) == 6);
static_assert(offsetof(ChannelDisplayBlock, channel) == 4 && offsetof(ChannelDisplayBlock, display) == 6);
static_assert(offsetof(ChannelStateBlock, enabled) == 6 && offsetof(ChannelStateBlock, disabled) == 7);
static_assert(offsetof(OpenSettingsBlock, channel) == 4);
#endif

// The one export of the bundle.
extern "C" int32_t Main1(int16_t selector, void* params, struct HostServiceTable* table);
using Main1Proc = int32_t (*)(int16_t selector, void* params, struct HostServiceTable* table);
