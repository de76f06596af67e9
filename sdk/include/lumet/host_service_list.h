// Every slot of the host's service table the extension calls, with its C
// signature and, in the line above it, its contract: what the caller may rely
// on, and when the service may be called. Included by the extension (to call)
// and by the host (to provide).
//
// HOST_SERVICE(slot, Name, ReturnType, (parameters), (argument names))
//
// The slot is the byte offset in the table divided by 4. Calls use the
// platform's standard convention: 16-bit values widened (host identifiers are
// uint16 and so zero-extended), flags as bytes, doubles as 8 bytes, texts by
// address; a text result is written into the caller's buffer, given last.
// A parameter named after a number (one, alsoZero, sixteen, ...) always takes
// that number.
//
// What holds for every entry:
// - Services are called only inside a Main1 call, through the table that call
//   passed. "Any time" means during any such call except GetSamples, which
//   calls no service at all: the sampling loop makes no host call.
// - "During a dialog run": from NewExtensionDialog until the settings dialog
//   is released. "While drawing": in a draw procedure or a handler of that
//   run, with the dialog's port current.
// - An unlocked block may move whenever the host allocates, so no pointer into
//   one is kept across a service call.
// - A service may throw; Main1 catches it and shows the host's message.
// - A service may call Main1 again; the nested call records its table in turn.
//
// Relies on: toolbox/types.h and host_records.h being included first.

// One entry per line, so that the list reads as a table.
// clang-format off

// Resources, alerts and values of the host

// Makes the extension's own resource file current; pairs nest; any time, each one undone by RestoreHostResources.
HOST_SERVICE(0, UseExtensionResources, void, (int16_t extensionRef), (extensionRef))
// Undoes the latest UseExtensionResources: the resource file current before it is current again; any time.
HOST_SERVICE(629, RestoreHostResources, void, (int16_t extensionRef), (extensionRef))
// Shows the text to the user; any time, also while the settings dialog runs.
HOST_SERVICE(81, ShowAlert, void, (ConstStr255Param text), (text))
// The host's value of code: 1539 channels offered, 4/5 decimal/list separator, 201 standard dialog filter; any time.
HOST_SERVICE(172, GetHostValue, int32_t, (int16_t code), (code))
// Copies string index (from 1) of a loaded string list into out, empty when there is none; any time.
HOST_SERVICE(181, GetListString, void, (Handle list, int16_t index, StringPtr out), (list, index, out))
// The host's identifier for an extension-relative one (16385, 16388, 57346); any time, asked anew at each use.
HOST_SERVICE(630, MapExtensionId, uint16_t, (uint16_t id, int16_t extensionRef), (id, extensionRef))
// Adds a host command with this text (kind 32) that sends message hostId; answers its reference; at creation.
HOST_SERVICE(631, RegisterExtensionItem, int32_t, (ConstStr255Param text, uint8_t kind, uint16_t hostId), (text, kind, hostId))
// Copies the extension's name into out; any time.
HOST_SERVICE(637, GetExtensionName, void, (int16_t extensionRef, StringPtr out), (extensionRef, out))
// Replaces ^0 in text, in place, by value (cut at 255 characters); any time.
HOST_SERVICE(95, SubstituteNumberParam, void, (StringPtr text, ConstStr255Param value), (text, value))
// Replaces ^0, ^1, ... in text, in place, by the count params in order (cut at 255 characters); any time.
HOST_SERVICE(96, SubstituteParams, void, (StringPtr text, int16_t count, const Str255* params), (text, count, params))
// Tells the host the extension keeps this detached resource copy; valid until its DisposeHandle; any time.
HOST_SERVICE(314, KeepResourceHandle, void, (Handle resource), (resource))

// Relocatable blocks

// A new unlocked block of size bytes, or null when memory is short (MemError tells why); any time.
HOST_SERVICE(307, NewHandle, Handle, (int32_t size), (size))
// Pins the block: it does not move until UnlockHandle (locks do not count); any time.
HOST_SERVICE(311, LockHandle, void, (Handle block), (block))
// Lets the block move again at the host's next allocation; any time.
HOST_SERVICE(312, UnlockHandle, void, (Handle block), (block))
// Releases a block the host made (null does nothing); the handle is invalid afterwards; any time.
HOST_SERVICE(318, DisposeHandle, void, (Handle block), (block))
// The block's size in bytes; any time.
HOST_SERVICE(319, GetHandleSize, int32_t, (Handle block), (block))
// Resizes the block, keeping its contents; failure shows in MemError (a locked block may not grow); any time.
HOST_SERVICE(320, SetHandleSize, void, (Handle block, int32_t size), (block, size))
// Copies count bytes from source to destination, correct when the two overlap; any time.
HOST_SERVICE(323, MoveBytes, void, (const void* source, void* destination, int32_t count), (source, destination, count))

// Input ranges and number texts

// Fills out (72 bytes) for input range rangeIndex : full scale, display factor and limits; any time.
HOST_SERVICE(333, GetRangeInfo, void, (int16_t rangeIndex, int16_t one, RangeInfo* out), (rangeIndex, one, out))
// Fills out (72 bytes) with the host's range for a channel the extension does not drive; any time.
HOST_SERVICE(330, DefaultChannelRange, void, (RangeInfo* out), (out))
// The host's text for value (converter units) in the range's terms, into out (flags 1, 1); any time.
HOST_SERVICE(336, FormatRangeText, void, (double value, const RangeInfo* range, uint8_t one, uint8_t alsoOne, StringPtr out), (value, range, one, alsoOne, out))
// The host's text for value with that many decimals (flag 1), in the host's decimal separator; any time.
HOST_SERVICE(88, ValueToText, void, (double value, int16_t decimals, uint8_t flag, StringPtr out), (value, decimals, flag, out))
// The number written in text, read with the host's decimal separator (0 when it holds none); any time.
HOST_SERVICE(87, TextToValue, double, (ConstStr255Param text), (text))
// Rewrites text in place in the host's normal form of a number (flag 1), empty when it holds none; any time.
HOST_SERVICE(93, NormaliseNumberText, void, (StringPtr text, uint8_t flag), (text, flag))
// A round number near value (flags 0), positive for a positive value; any time.
HOST_SERVICE(84, RoundToNiceValue, double, (double value, int16_t flags), (value, flags))

// Settings blocks and messages

// Registers the procedure that turns stored blocks of hostId to the other byte order; once, at selector 4.
HOST_SERVICE(3, InstallBlockSwapper, void, (uint16_t hostId, BlockSwapProc swapper), (hostId, swapper))
// Queues message hostId, value at offset 4, for selector 9 once the current Main1 call returns; any time.
HOST_SERVICE(6, PostExtensionMessage, void, (uint16_t hostId, int32_t value), (hostId, value))
// Tells the host code (-14215: text is the extension's name) and value; may call Main1 again meanwhile; any time.
HOST_SERVICE(14, HostNotify, void, (int16_t code, int32_t value, ConstStr255Param text), (code, value, text))
// Keeps a copy of length bytes at block as the settings of hostId; may hand it back as message 57346; any time.
HOST_SERVICE(28, StoreSettingsBlock, void, (uint16_t hostId, int16_t zero, int16_t length, const void* block), (hostId, zero, length, block))
// Fills out (72 bytes): the interval at offset 42 is the host's current sample interval in seconds; any time.
HOST_SERVICE(536, GetHostState, void, (IntervalRecord* out), (out))
// Code 100: the host's rate index for a sample interval of value seconds; any time.
HOST_SERVICE(452, HostWord, int16_t, (double value, int16_t code), (value, code))

// Timebase and channels of the host

// The host's timebase (which 1), valid while the extension is loaded; fetched once, on first use.
HOST_SERVICE(654, GetTimebase, TimebaseRef, (int16_t which), (which))
// Fills out (72 bytes) for which -1, the current rate: the interval in s at offset 42; at ControlSampling code 302.
HOST_SERVICE(475, TimebaseInfo, void, (TimebaseRef timebase, int16_t which, IntervalRecord* out), (timebase, which, out))
// The timebase's current value, to be passed to TimebaseIndex; at ControlSampling code 301.
HOST_SERVICE(492, TimebaseCurrent, int16_t, (TimebaseRef timebase), (timebase))
// The index x of a value from TimebaseCurrent, handed on with the formulas; at ControlSampling code 301.
HOST_SERVICE(493, TimebaseIndex, int16_t, (TimebaseRef timebase, int16_t value), (timebase, value))
// The count from which the formulas' k is derived, for index x; at ControlSampling code 301.
HOST_SERVICE(473, TimebaseQuery, int16_t, (TimebaseRef timebase, int16_t index), (timebase, index))
// Fills out (72 bytes) for rate rateIndex: a positive interval in seconds at offset 42; any time.
HOST_SERVICE(334, GetRateInfo, void, (int16_t rateIndex, int32_t zero, IntervalRecord* out), (rateIndex, zero, out))
// The host's reference for channel (from 1), for AttachChannelText; at ControlSampling code 301.
HOST_SERVICE(555, GetChannelRef, int32_t, (int16_t channel), (channel))
// Hands one channel's formula to the host (where {x, k}, text {int16 0, Str255}); code 301, before RefreshChannels.
HOST_SERVICE(557, AttachChannelText, void, (const void* where, int32_t zero, int32_t channelRef, const void* textRecord, uint8_t flag), (where, zero, channelRef, textRecord, flag))
// Tells the host every channel's text is attached (all 1); at ControlSampling code 301, after the last one.
HOST_SERVICE(560, RefreshChannels, void, (uint8_t all), (all))

// Dialog services

// The dialog of the extension's resource resourceId with its items, or null; while its resources are current.
HOST_SERVICE(78, NewExtensionDialog, DialogRef, (int16_t resourceId), (resourceId))
// Positions the dialog's window, named by the extension (type 'DLOG', 220); once, after NewExtensionDialog.
HOST_SERVICE(302, PlaceDialogWindow, void, (WindowRef window, ConstStr255Param name, OSType type, int16_t resourceId, int16_t zero, int32_t eight), (window, name, type, resourceId, zero, eight))
// Shows the dialog for a modal run; once, before the first RunModalDialog.
HOST_SERVICE(145, BeginModalDialog, void, (DialogRef dialog), (dialog))
// Ends the dialog's modal run and hides it; once, after the last RunModalDialog.
HOST_SERVICE(146, EndModalDialog, void, (DialogRef dialog), (dialog))
// Offers events to filter until it takes one (itemHit kept) or an item is hit (itemHit set); after BeginModalDialog.
HOST_SERVICE(79, RunModalDialog, void, (ModalFilterUPP filter, int16_t* itemHit), (filter, itemHit))
// Installs proc to draw user item; the platform calls it with (dialog, item) on updates; during a dialog run.
HOST_SERVICE(135, SetUserItemProc, void, (DialogRef dialog, int16_t item, UserItemUPP proc), (dialog, item, proc))
// The host's own drawing of a user item; given to SetUserItemProc (item 28), called by the platform.
HOST_SERVICE(122, DrawDefaultUserItem, void, (DialogRef dialog, int16_t item), (dialog, item))
// Prepares item as the channel popup: its value is then a channel number; during a dialog run.
HOST_SERVICE(568, SetupDialogItem, void, (DialogRef dialog, int16_t item, int16_t one, uint8_t zero, int16_t alsoZero), (dialog, item, one, zero, alsoZero))
// The item's rectangle in the window's local coordinates (empty for no such item); during a dialog run.
HOST_SERVICE(102, GetDialogItemRect, void, (DialogRef dialog, int16_t item, Rect* out), (dialog, item, out))
// Copies the text of an editable or static text item into out; during a dialog run.
HOST_SERVICE(107, GetDialogItemText, void, (DialogRef dialog, int16_t item, StringPtr out), (dialog, item, out))
// The item (or a popup control) shows the text; during a dialog run.
HOST_SERVICE(106, SetDialogItemText, void, (DialogRef dialog, int16_t item, ConstStr255Param text), (dialog, item, text))
// The item shows value with that many decimals, formatted by the host (flag 1); during a dialog run.
HOST_SERVICE(105, SetDialogItemNumber, void, (DialogRef dialog, int16_t item, double value, int16_t decimals, uint8_t flag), (dialog, item, value, decimals, flag))
// A control's value: 0/1 for a check box or radio button, the chosen item (from 1) of a popup; dialog run only.
HOST_SERVICE(118, GetDialogItemValue, int16_t, (DialogRef dialog, int16_t item), (dialog, item))
// Sets a control's value; during a dialog run.
HOST_SERVICE(192, SetDialogItemValue, void, (DialogRef dialog, int16_t item, int16_t value), (dialog, item, value))
// Turns a check box or radio button on (1) or off (0); during a dialog run.
HOST_SERVICE(112, SetDialogItemChecked, void, (DialogRef dialog, int16_t item, uint8_t on), (dialog, item, on))
// Shows (1) or hides (0) the item; during a dialog run.
HOST_SERVICE(119, ShowDialogItem, void, (DialogRef dialog, int16_t item, uint8_t visible), (dialog, item, visible))
// The item takes clicks (1) or is dimmed and takes none (0); during a dialog run.
HOST_SERVICE(109, SetDialogItemEnabled, void, (DialogRef dialog, int16_t item, uint8_t enabled), (dialog, item, enabled))
// The control of the item, for the units popup services; during a dialog run.
HOST_SERVICE(101, GetDialogItemHandle, ControlRef, (DialogRef dialog, int16_t item), (dialog, item))
// The units popup shows units; state is the host's, kept by the caller; during a dialog run.
HOST_SERVICE(397, SetUnitsPopup, void, (ControlRef control, ConstStr255Param units, int16_t* state), (control, units, state))
// Handles the choice of item: 1 and the new units (at most 25 characters) if they changed, else 0; dialog run.
HOST_SERVICE(398, UnitsPopupChoice, uint8_t, (ControlRef control, int16_t item, StringPtr units, int16_t* state), (control, item, units, state))
// Shows the button pressed for a moment (a shortcut's feedback); from the dialog's event filter.
HOST_SERVICE(100, FlashDialogButton, void, (DialogRef dialog, int16_t item), (dialog, item))
// 1 while the key of that virtual key code is held (56: Shift), else 0; any time.
HOST_SERVICE(98, IsKeyDown, uint8_t, (int16_t keyCode), (keyCode))
// The cursor takes the host's shape of that number; during a dialog run.
HOST_SERVICE(150, SetCursorShape, void, (int16_t shape), (shape))
// Tells the host a popup menu the extension showed has closed; once after every such menu, during a dialog run.
HOST_SERVICE(134, AfterPopupMenu, void, (), ())

// Graph control and the host's drawing

// A vertical-scale control on bounds showing top..bottom (converter units), or null; at dialog opening, port set.
HOST_SERVICE(383, NewGraph, GraphRef, (const Rect* bounds, double top, double bottom, uint8_t one, uint8_t alsoOne), (bounds, top, bottom, one, alsoOne))
// Destroys the graph control, whose reference is invalid afterwards; any time, once per graph.
HOST_SERVICE(384, DisposeGraph, void, (GraphRef graph), (graph))
// Sets (on 1) or clears (0) one display option flag of the control; while the graph exists.
HOST_SERVICE(373, GraphSetFlag, void, (GraphRef graph, int32_t flag, uint8_t on), (graph, flag, on))
// Moves the control to bounds; while the graph exists.
HOST_SERVICE(375, GraphSetBounds, void, (GraphRef graph, const Rect* bounds, uint8_t one, int16_t sixteen), (graph, bounds, one, sixteen))
// The control's label and title text styles (size, font each); while the graph exists.
HOST_SERVICE(382, GraphSetFont, void, (GraphRef graph, int16_t labelSize, int16_t labelFont, int16_t titleSize, int16_t titleFont), (graph, labelSize, labelFont, titleSize, titleFont))
// The menu becomes the control's popup menu, its last item kept for the extension; while the graph exists.
HOST_SERVICE(368, GraphAttachMenu, void, (GraphRef graph, MenuRef menu, uint8_t one), (graph, menu, one))
// The control labels its scale from info (copied); while the graph exists.
HOST_SERVICE(379, GraphSetChannelInfo, void, (GraphRef graph, const ChannelDisplayInfo* info), (graph, info))
// The control shows title (flag 1); while the graph exists.
HOST_SERVICE(380, GraphSetTitle, void, (GraphRef graph, ConstStr255Param title, uint8_t flag), (graph, title, flag))
// Sets the displayed range top..bottom (converter units); while the graph exists.
HOST_SERVICE(363, GraphSetYRange, void, (GraphRef graph, double top, double bottom), (graph, top, bottom))
// The displayed range, into top and bottom; while the graph exists.
HOST_SERVICE(364, GraphGetYRange, void, (GraphRef graph, double* top, double* bottom), (graph, top, bottom))
// Pixel v = value * scale + origin, grid at first + k * step with step > 0 (text unused); while the graph exists.
HOST_SERVICE(404, GraphGetYAxis, void, (GraphRef graph, StringPtr text, GridRecord* grid, double* origin, double* scale), (graph, text, grid, origin, scale))
// The control redraws itself; while drawing in the dialog.
HOST_SERVICE(385, GraphInvalidate, void, (GraphRef graph, uint8_t one), (graph, one))
// Offers a click: 0 not the control's, 2 the attached menu's last item chosen, else handled; dialog event filter.
HOST_SERVICE(386, GraphClick, int16_t, (GraphRef graph, const EventRecord* event), (graph, event))
// A nonzero cursor number to show at where (local) over the control, else 0; dialog event filter.
HOST_SERVICE(387, GraphHitTest, int16_t, (Point where, GraphRef graph), (where, graph))
// Copies the host's title of channel (from 1) into out; any time.
HOST_SERVICE(540, GetChannelTitle, void, (int16_t channel, StringPtr out), (channel, out))
// Copies the host's title for a range panel (at most 25 characters) from info into out; any time.
HOST_SERVICE(342, GetDisplayLabel, void, (const ChannelDisplayInfo* info, StringPtr out), (info, out))
// The drawing colour becomes the host's colour of that index (100 grid, 100 + n channel n); while drawing.
HOST_SERVICE(530, SetChannelForeColor, void, (int16_t colourIndex), (colourIndex))
// The pen becomes the host's trace pen for that colour index (100 + n channel n); while drawing.
HOST_SERVICE(532, SetChannelPenColor, void, (int16_t colourIndex), (colourIndex))
// Draws text in the current font with the middle of its ascent + descent at v; justification -1 right end, 0 left end, 1 middle at h; while drawing.
HOST_SERVICE(169, DrawTextAt, void, (ConstStr255Param text, int16_t h, int16_t v, int16_t justification), (text, h, v, justification))
// Draws the popup arrow (kind 7031) with top-left (h, v); state 0 normal, 1 pressed, 2 inactive; while drawing.
HOST_SERVICE(250, DrawThemeArrow, void, (int16_t kind, int16_t state, int16_t h, int16_t v, int32_t zero), (kind, state, h, v, zero))
// Draws a titled group frame on bounds (zero 0); while drawing.
HOST_SERVICE(346, DrawGroupBox, void, (ConstStr255Param title, const Rect* bounds, int16_t zero), (title, bounds, zero))
// Keeps the port's drawing state (kind 2), clipping included, in saved; while drawing.
HOST_SERVICE(543, SaveGraphicsState, void, (int16_t kind, int16_t one, GraphicsStateSave* saved), (kind, one, saved))
// Puts back the state kept in saved, clipping included; once per save, while drawing.
HOST_SERVICE(544, RestoreGraphicsState, void, (GraphicsStateSave* saved), (saved))

// clang-format on
