// The items of the settings dialog (resource 220) by number, the popups' offsets
// to the values they stand for, and the dialog's resource and menu numbers.
#pragma once

#include <cstdint>

namespace dialog_items {

constexpr int16_t Ok = 1;
constexpr int16_t Cancel = 2;
constexpr int16_t ChannelList = 3;    // user item: one row per channel
constexpr int16_t RatePopup = 5;      // value = rateIndex - RatePopupOffset
constexpr int16_t SpareRateText = 7;  // an empty static text, hidden when the dialog opens
constexpr int16_t Off = 8;            // radio buttons of the shown channel
constexpr int16_t On = 9;
constexpr int16_t Formula = 11;        // editable, at most MaxFormulaLength characters
constexpr int16_t FormulaStatus = 12;  // user item: the status line
constexpr int16_t RangePopup = 14;     // value = rangeIndex - RangePopupOffset
constexpr int16_t ExplicitRange = 15;  // check box
constexpr int16_t UnitsPopup = 16;     // enabled only with an explicit range
constexpr int16_t TopEdit = 18;        // shown with an explicit range
constexpr int16_t TopStatic = 19;      // shown with a derived range
constexpr int16_t AutoRangeButton = 20;
constexpr int16_t BottomEdit = 22;
constexpr int16_t BottomStatic = 23;
constexpr int16_t RangePanel = 24;  // user item: the titled group box
constexpr int16_t SendFormulas = 25;
constexpr int16_t Preview = 26;  // user item: plot, time axis and span arrow
constexpr int16_t Apply = 27;
constexpr int16_t HostUserItem = 28;      // drawn by the host
constexpr int16_t ChannelPopup = 29;      // value = the channel number
constexpr int16_t SpareChannelText = 30;  // an empty static text, hidden when the dialog opens

constexpr int16_t RatePopupOffset = 3;
constexpr int16_t RangePopupOffset = 4;

}  // namespace dialog_items

constexpr int16_t SettingsDialogId = 220;
constexpr int16_t SpanMenuId = 213;
constexpr int16_t GraphMenuId = 214;
