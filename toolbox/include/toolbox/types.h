// The platform's basic types: length-prefixed strings, handles, points,
// rectangles, colours, event records and the opaque references of the managers.
#pragma once

#include <cstdint>

using SInt8 = int8_t;
using UInt8 = uint8_t;
using SInt16 = int16_t;
using UInt16 = uint16_t;
using SInt32 = int32_t;
using UInt32 = uint32_t;
using Boolean = uint8_t;
using OSErr = int16_t;
using OSStatus = int32_t;
using OSType = uint32_t;
using ResType = uint32_t;

constexpr OSErr noErr = 0;
constexpr OSErr memFullErr = -108;
constexpr OSErr nilHandleErr = -109;
constexpr OSErr resNotFound = -192;
constexpr OSErr fnfErr = -43;

// A four-character code from a literal such as FourCharCode("STR#").
constexpr OSType FourCharCode(const char (&code)[5]) {
  return (OSType(uint8_t(code[0])) << 24) | (OSType(uint8_t(code[1])) << 16) | (OSType(uint8_t(code[2])) << 8) |
         OSType(uint8_t(code[3]));
}

// Length-prefixed text: one length byte, then at most 255 Mac OS Roman characters.
using Str255 = unsigned char[256];
using StringPtr = unsigned char*;
using ConstStr255Param = const unsigned char*;

// A relocatable block is reached through its master pointer.
using Ptr = char*;
using Handle = Ptr*;

struct Point {
  int16_t v;
  int16_t h;
};

// Includes its top and left edges, excludes its bottom and right edges.
struct Rect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

struct RGBColor {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};

#pragma pack(push, 2)
// The platform's event record as the extension's filter receives it.
struct EventRecord {
  int16_t what;
  uint32_t message;
  uint32_t when;
  Point where;  // global coordinates
  uint16_t modifiers;
};
#pragma pack(pop)
static_assert(sizeof(EventRecord) == 16);

// Event kinds and modifier bits.
enum : int16_t {
  nullEvent = 0,
  mouseDown = 1,
  mouseUp = 2,
  keyDown = 3,
  keyUp = 4,
  autoKey = 5,
  updateEvt = 6,
  activateEvt = 8,
};
enum : uint16_t {
  activeFlag = 0x0001,
  btnState = 0x0080,
  cmdKey = 0x0100,
  shiftKey = 0x0200,
  alphaLock = 0x0400,
  optionKey = 0x0800,
  controlKey = 0x1000,
};
constexpr uint32_t charCodeMask = 0x000000FF;
constexpr uint32_t keyCodeMask = 0x0000FF00;

// Opaque references of the managers; their records are the toolbox's own.
struct OpaqueGrafPort;
struct OpaqueWindow;
struct OpaqueDialog;
struct OpaqueMenu;
struct OpaqueControl;
struct OpaqueThemeDrawingState;
using GrafPtr = OpaqueGrafPort*;
using CGrafPtr = OpaqueGrafPort*;
using WindowRef = OpaqueWindow*;
using WindowPtr = OpaqueWindow*;
using DialogRef = OpaqueDialog*;
using DialogPtr = OpaqueDialog*;
using MenuRef = OpaqueMenu*;
using MenuHandle = OpaqueMenu*;
using ControlRef = OpaqueControl*;
using ThemeDrawingState = OpaqueThemeDrawingState*;

// Procedures the dialog manager calls back.
using ModalFilterProcPtr = Boolean (*)(DialogRef dialog, EventRecord* event, int16_t* itemHit);
using ModalFilterUPP = ModalFilterProcPtr;
using UserItemProcPtr = void (*)(DialogRef dialog, int16_t item);
using UserItemUPP = UserItemProcPtr;
