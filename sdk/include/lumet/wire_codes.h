// The numbers the host and the extension exchange besides records: message and
// control codes, the host values the extension asks for, the out-of-band sample
// values and the converter's constants.
#pragma once

#include <cstdint>

// Messages of selector 9, by their extension-relative code. The extension maps
// the ones it hands to the host (settings command, name notice, block id) with
// MapExtensionId each time.
enum class MessageCode : uint16_t {
  SendFormulas = 6,          // payload: uint8 flag; hand every formula over
  SetFormula = 7,            // payload: the channel's formula text
  SettingsCommand = 16385,   // the host's settings command: open the dialog
  NotifyName = 16388,        // posted by the extension: tell the host its name
  SetChannelRecord = 49155,  // payload at 10: a whole channel record
  SetRateIndex = 49157,      // payload: int16 rate index
  SettingsBlock = 57346,     // a stored settings block: length at 8, pointer at 10
};

// The sub-code of a settings block meant for an instance (message 57346).
constexpr int16_t DeliverBlockSubCode = 22;

// The code of the host notification that carries the extension's name.
constexpr int16_t HostNotifyNameCode = int16_t(0xC879);

// Codes of selector 10, in the order of a run: set-up, programs locked, end.
enum class SamplingControl : int16_t {
  LockPrograms = 300,
  UnlockPrograms = 301,
  SetUp = 302,
};

// GetHostValue codes. The separators are answered as their character's byte.
constexpr int16_t ChannelsOfferedValue = 1539;  // channels the host offers, 0 to 32
constexpr int16_t DecimalSeparatorValue = 4;
constexpr int16_t ListSeparatorValue = 5;
constexpr int MaxChannels = 32;

// The two separators as the formula compiler takes them: the list separator in
// the low byte, the decimal separator in the high byte.
constexpr uint16_t PackSeparators(uint8_t list, uint8_t decimal) { return uint16_t(list | decimal << 8); }

// The channel count a host value offers, held to 0..MaxChannels: the one rule
// every loop over channels uses.
constexpr int16_t OfferedChannelCount(int32_t offered) {
  return int16_t(offered < 0 ? 0 : offered > MaxChannels ? MaxChannels : offered);
}

// Sample values outside any range, as GetSamples delivers them in converter units.
constexpr float NonFiniteSample = 2147483648.0f;  // 2^31: NaN or infinite value
constexpr float FailedSample = -1e8f;             // the evaluation failed (or far below)
constexpr float OverRangeSample = 1e8f;           // far above the range

// The points of the converter's full scale onto which a channel's top and bottom
// map, and the converter's own limits.
constexpr double NominalTop = 0.9765625;
constexpr double NominalBottom = -0.9765625;
constexpr double ConverterMax = 32767.0 / 32768.0;
constexpr double ConverterMin = -32767.0 / 32768.0;

// The answer of the block swap procedure for an empty block.
constexpr int32_t EmptyBlockResult = -4940;

// The host's colours by index: ChannelColourBase + n is channel n's (n from 1
// to 32), and the base itself is the grey of the grid dots.
constexpr int16_t ChannelColourBase = 100;
constexpr int16_t GridColour = ChannelColourBase;

// The theme's kind of the popup arrow drawn by DrawThemeArrow.
constexpr int16_t PopupArrowKind = 7031;

// The extension's string list ('STR#'), the one resource the host reads from the
// extension's file: string 1 is the extension's name, and string
// FaultDescriptionBase + E describes compiler result E (E = 0: the formula compiles).
constexpr int16_t ExtensionStringList = 210;
constexpr int16_t FaultDescriptionBase = 10;
constexpr int16_t FaultDescriptionString(int16_t result) { return int16_t(FaultDescriptionBase + result); }
