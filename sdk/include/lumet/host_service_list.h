// Every slot of the host's service table the extension calls, with its C
// signature. Included by the extension (to call) and by the host (to provide).
//
// HOST_SERVICE(slot, Name, ReturnType, (parameters), (argument names))
//
// The slot is the byte offset in the table divided by 4. Calls use the
// platform's standard convention: 16-bit values widened (host identifiers are
// uint16 and so zero-extended), flags as bytes, doubles as 8 bytes, texts by
// address; a text result is written into the caller's buffer, given last.
// Relies on: toolbox/types.h and host_records.h being included first.

// Resources, alerts and values of the host
HOST_SERVICE(0, UseExtensionResources, void, (int16_t extensionRef), (extensionRef))
HOST_SERVICE(629, RestoreHostResources, void, (int16_t extensionRef), (extensionRef))
HOST_SERVICE(81, ShowAlert, void, (ConstStr255Param text), (text))
HOST_SERVICE(172, GetHostValue, int32_t, (int16_t code), (code))
HOST_SERVICE(181, GetListString, void, (Handle list, int16_t index, StringPtr out), (list, index, out))
HOST_SERVICE(630, MapExtensionId, uint16_t, (uint16_t id, int16_t extensionRef), (id, extensionRef))
HOST_SERVICE(631, RegisterExtensionItem, int32_t, (ConstStr255Param text, uint8_t kind, uint16_t hostId), (text, kind, hostId))
HOST_SERVICE(637, GetExtensionName, void, (int16_t extensionRef, StringPtr out), (extensionRef, out))
HOST_SERVICE(95, SubstituteNumberParam, void, (StringPtr text, ConstStr255Param value), (text, value))
HOST_SERVICE(96, SubstituteParams, void, (StringPtr text, int16_t count, const Str255* params), (text, count, params))
HOST_SERVICE(314, KeepResourceHandle, void, (Handle resource), (resource))

// Relocatable blocks
HOST_SERVICE(307, NewHandle, Handle, (int32_t size), (size))
HOST_SERVICE(311, LockHandle, void, (Handle block), (block))
HOST_SERVICE(312, UnlockHandle, void, (Handle block), (block))
HOST_SERVICE(318, DisposeHandle, void, (Handle block), (block))
HOST_SERVICE(319, GetHandleSize, int32_t, (Handle block), (block))
HOST_SERVICE(320, SetHandleSize, void, (Handle block, int32_t size), (block, size))
HOST_SERVICE(323, MoveBytes, void, (const void* source, void* destination, int32_t count), (source, destination, count))

// Input ranges and number texts
HOST_SERVICE(333, GetRangeInfo, void, (int16_t rangeIndex, int16_t one, RangeInfo* out), (rangeIndex, one, out))
HOST_SERVICE(330, DefaultChannelRange, void, (RangeInfo* out), (out))
HOST_SERVICE(336, FormatRangeText, void, (double value, const RangeInfo* range, uint8_t one, uint8_t alsoOne, StringPtr out), (value, range, one, alsoOne, out))
HOST_SERVICE(88, ValueToText, void, (double value, int16_t decimals, uint8_t flag, StringPtr out), (value, decimals, flag, out))
HOST_SERVICE(87, TextToValue, double, (ConstStr255Param text), (text))
HOST_SERVICE(93, NormaliseNumberText, void, (StringPtr text, uint8_t flag), (text, flag))
HOST_SERVICE(84, RoundToNiceValue, double, (double value, int16_t flags), (value, flags))

// Settings blocks and messages
HOST_SERVICE(3, InstallBlockSwapper, void, (uint16_t hostId, BlockSwapProc swapper), (hostId, swapper))
HOST_SERVICE(6, PostExtensionMessage, void, (uint16_t hostId, int32_t value), (hostId, value))
HOST_SERVICE(14, HostNotify, void, (int16_t code, int32_t value, ConstStr255Param text), (code, value, text))
HOST_SERVICE(28, StoreSettingsBlock, void, (uint16_t hostId, int16_t zero, int16_t length, const void* block), (hostId, zero, length, block))
HOST_SERVICE(536, GetHostState, void, (IntervalRecord* out), (out))
HOST_SERVICE(452, HostWord, int16_t, (double value, int16_t code), (value, code))

// Timebase and channels of the host
HOST_SERVICE(654, GetTimebase, TimebaseRef, (int16_t which), (which))
HOST_SERVICE(475, TimebaseInfo, void, (TimebaseRef timebase, int16_t which, IntervalRecord* out), (timebase, which, out))
HOST_SERVICE(492, TimebaseCurrent, int16_t, (TimebaseRef timebase), (timebase))
HOST_SERVICE(493, TimebaseIndex, int16_t, (TimebaseRef timebase, int16_t value), (timebase, value))
HOST_SERVICE(473, TimebaseQuery, int16_t, (TimebaseRef timebase, int16_t index), (timebase, index))
HOST_SERVICE(334, GetRateInfo, void, (int16_t rateIndex, int32_t zero, IntervalRecord* out), (rateIndex, zero, out))
HOST_SERVICE(555, GetChannelRef, int32_t, (int16_t channel), (channel))
HOST_SERVICE(557, AttachChannelText, void, (const void* where, int32_t zero, int32_t channelRef, const void* textRecord, uint8_t flag), (where, zero, channelRef, textRecord, flag))
HOST_SERVICE(560, RefreshChannels, void, (uint8_t all), (all))

// Dialog services
HOST_SERVICE(78, NewExtensionDialog, DialogRef, (int16_t resourceId), (resourceId))
HOST_SERVICE(302, PlaceDialogWindow, void, (WindowRef window, ConstStr255Param name, OSType type, int16_t resourceId, int16_t zero, int32_t eight), (window, name, type, resourceId, zero, eight))
HOST_SERVICE(145, BeginModalDialog, void, (DialogRef dialog), (dialog))
HOST_SERVICE(146, EndModalDialog, void, (DialogRef dialog), (dialog))
HOST_SERVICE(79, RunModalDialog, void, (ModalFilterUPP filter, int16_t* itemHit), (filter, itemHit))
HOST_SERVICE(135, SetUserItemProc, void, (DialogRef dialog, int16_t item, UserItemUPP proc), (dialog, item, proc))
HOST_SERVICE(122, DrawDefaultUserItem, void, (DialogRef dialog, int16_t item), (dialog, item))
HOST_SERVICE(568, SetupDialogItem, void, (DialogRef dialog, int16_t item, int16_t one, uint8_t zero, int16_t alsoZero), (dialog, item, one, zero, alsoZero))
HOST_SERVICE(102, GetDialogItemRect, void, (DialogRef dialog, int16_t item, Rect* out), (dialog, item, out))
HOST_SERVICE(107, GetDialogItemText, void, (DialogRef dialog, int16_t item, StringPtr out), (dialog, item, out))
HOST_SERVICE(106, SetDialogItemText, void, (DialogRef dialog, int16_t item, ConstStr255Param text), (dialog, item, text))
HOST_SERVICE(105, SetDialogItemNumber, void, (DialogRef dialog, int16_t item, double value, int16_t decimals, uint8_t flag), (dialog, item, value, decimals, flag))
HOST_SERVICE(118, GetDialogItemValue, int16_t, (DialogRef dialog, int16_t item), (dialog, item))
HOST_SERVICE(192, SetDialogItemValue, void, (DialogRef dialog, int16_t item, int16_t value), (dialog, item, value))
HOST_SERVICE(112, SetDialogItemChecked, void, (DialogRef dialog, int16_t item, uint8_t on), (dialog, item, on))
HOST_SERVICE(119, ShowDialogItem, void, (DialogRef dialog, int16_t item, uint8_t visible), (dialog, item, visible))
HOST_SERVICE(109, SetDialogItemEnabled, void, (DialogRef dialog, int16_t item, uint8_t enabled), (dialog, item, enabled))
HOST_SERVICE(101, GetDialogItemHandle, ControlRef, (DialogRef dialog, int16_t item), (dialog, item))
HOST_SERVICE(397, SetUnitsPopup, void, (ControlRef control, ConstStr255Param units, int16_t* state), (control, units, state))
HOST_SERVICE(398, UnitsPopupChoice, uint8_t, (ControlRef control, int16_t item, StringPtr units, int16_t* state), (control, item, units, state))
HOST_SERVICE(100, FlashDialogButton, void, (DialogRef dialog, int16_t item), (dialog, item))
HOST_SERVICE(98, IsKeyDown, uint8_t, (int16_t keyCode), (keyCode))
HOST_SERVICE(150, SetCursorShape, void, (int16_t shape), (shape))
HOST_SERVICE(134, AfterPopupMenu, void, (), ())

// Graph control and the host's drawing
HOST_SERVICE(383, NewGraph, GraphRef, (const Rect* bounds, double top, double bottom, uint8_t one, uint8_t alsoOne), (bounds, top, bottom, one, alsoOne))
HOST_SERVICE(384, DisposeGraph, void, (GraphRef graph), (graph))
HOST_SERVICE(373, GraphSetFlag, void, (GraphRef graph, int32_t flag, uint8_t on), (graph, flag, on))
HOST_SERVICE(375, GraphSetBounds, void, (GraphRef graph, const Rect* bounds, uint8_t one, int16_t sixteen), (graph, bounds, one, sixteen))
HOST_SERVICE(382, GraphSetFont, void, (GraphRef graph, int16_t labelSize, int16_t labelFont, int16_t titleSize, int16_t titleFont), (graph, labelSize, labelFont, titleSize, titleFont))
HOST_SERVICE(368, GraphAttachMenu, void, (GraphRef graph, MenuRef menu, uint8_t one), (graph, menu, one))
HOST_SERVICE(379, GraphSetChannelInfo, void, (GraphRef graph, const ChannelDisplayInfo* info), (graph, info))
HOST_SERVICE(380, GraphSetTitle, void, (GraphRef graph, ConstStr255Param title, uint8_t flag), (graph, title, flag))
HOST_SERVICE(363, GraphSetYRange, void, (GraphRef graph, double top, double bottom), (graph, top, bottom))
HOST_SERVICE(364, GraphGetYRange, void, (GraphRef graph, double* top, double* bottom), (graph, top, bottom))
HOST_SERVICE(404, GraphGetYAxis, void, (GraphRef graph, StringPtr text, GridRecord* grid, double* origin, double* scale), (graph, text, grid, origin, scale))
HOST_SERVICE(385, GraphInvalidate, void, (GraphRef graph, uint8_t one), (graph, one))
HOST_SERVICE(386, GraphClick, int16_t, (GraphRef graph, const EventRecord* event), (graph, event))
HOST_SERVICE(387, GraphHitTest, int16_t, (Point where, GraphRef graph), (where, graph))
HOST_SERVICE(540, GetChannelTitle, void, (int16_t channel, StringPtr out), (channel, out))
HOST_SERVICE(342, GetDisplayLabel, void, (const ChannelDisplayInfo* info, StringPtr out), (info, out))
HOST_SERVICE(530, SetChannelForeColor, void, (int16_t colourIndex), (colourIndex))
HOST_SERVICE(532, SetChannelPenColor, void, (int16_t colourIndex), (colourIndex))
HOST_SERVICE(169, DrawTextAt, void, (ConstStr255Param text, int16_t h, int16_t v, int16_t justification), (text, h, v, justification))
HOST_SERVICE(250, DrawThemeArrow, void, (int16_t kind, int16_t state, int16_t h, int16_t v, int32_t zero), (kind, state, h, v, zero))
HOST_SERVICE(346, DrawGroupBox, void, (ConstStr255Param title, const Rect* bounds, int16_t zero), (title, bounds, zero))
HOST_SERVICE(543, SaveGraphicsState, void, (int16_t kind, int16_t one, GraphicsStateSave* saved), (kind, one, saved))
HOST_SERVICE(544, RestoreGraphicsState, void, (GraphicsStateSave* saved), (saved))
