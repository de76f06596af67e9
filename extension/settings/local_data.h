// The per-instance record the host holds as a handle, with the settings of the
// 32 simulated channels and the working state of the dialog and of sampling.
#pragma once

#include <cstdint>

#include "lumet/host_records.h"
#include "lumet/wire_codes.h"
#include "toolbox/mac_roman.h"
#include "toolbox/types.h"

constexpr int FormulaCapacity = MaxFormulaLength + 1;  // bytes of the formula field, length byte included
constexpr int UnitsCapacity = MaxUnitsLength + 1;

// One channel's settings and the values derived from them by PrepareChannel.
struct ChannelSettings {
  int16_t channelNumber;  // 1 to 32; never changes
  uint8_t enabled;
  uint8_t explicitRange;  // 0: top and bottom follow from rangeIndex
  int16_t rangeIndex;     // the host input range
  int16_t decimals;
  Str255 formula;  // only FormulaCapacity bytes are used
  Handle program;  // the compiled formula, or null
  double scale;    // (NominalTop - NominalBottom) / (top - bottom)
  double offset;   // (top + bottom) / 2
  uint8_t units[UnitsCapacity];
  double top;     // maps to NominalTop
  double bottom;  // maps to NominalBottom
};

struct LocalDataType {
  Handle stringList;  // the extension's string list ExtensionStringList
  int32_t commandRef;
  int16_t channelCount;
  uint8_t separators[2];  // [0] list separator, [1] decimal separator
  Handle settingsBlock;   // the fixed SettingsBlock while the dialog runs
  int16_t rateIndex;      // 4 to 14
  int16_t previewSpanItem;
  uint8_t sendFormulas;
  uint8_t showSampled;
  ChannelSettings channels[MaxChannels];
  uint8_t dialogAllowed;

  // The settings dialog's working state.
  int16_t selectedChannel;
  int16_t previewPoints;
  ChannelSettings workingChannel;
  GraphRef graph;
  Rect timeAxisRect;
  Rect spanPopupRect;
  MenuRef graphMenu;
  MenuRef spanMenu;
  double xOrigin;
  double yOrigin;
  double xScale;
  double yScale;
  Str255 lastFormulaText;
  double timePerPoint;
  uint32_t checkDeadline;
  int16_t redrawSkips;
  int16_t unitsPopupState;
  Rect plotRect;
  uint8_t enablePending;
  EventRecord lastEvent;

  // The state of a sampling run.
  double sampleInterval;
  double samplesPerTick;
  int32_t samplesGenerated;
  int32_t samplesDue;
  uint8_t hostPaced;
};

using InstanceHandle = LocalDataType**;

// Defaults of a fresh instance and the bounds its stored values are held to.
constexpr int16_t DefaultRateIndex = 8;
constexpr int16_t DefaultPreviewSpanItem = 2;
constexpr int16_t MinRangeIndex = 5;
constexpr int16_t MaxRangeIndex = 20;
constexpr int16_t MinRateIndex = 4;
constexpr int16_t MaxRateIndex = 14;
constexpr int16_t MinPreviewSpanItem = 1;
constexpr int16_t MaxPreviewSpanItem = 100;

// The number of channels that every loop over "1 to channelCount" visits
// (preparation, storing, sampling, the formula hand-over): the host's count held
// to 0..32, so that no loop leaves the record whatever the host said, and a host
// that offers no channels gets none.
inline int ActiveChannelCount(const LocalDataType& data) { return OfferedChannelCount(data.channelCount); }
