// The byte layouts of the resources the toolbox reads. All multi-byte values in
// resource data are big-endian, as on the classic platform; texts are
// length-prefixed Mac OS Roman. The resource compiler writes exactly these.
#pragma once

// 'STR#'  int16 count, then count length-prefixed strings.
//
// 'MENU'  int16 menuID, int16 width (0), int16 height (0), int16 procID (0),
//         int16 filler (0), uint32 enableFlags (bit 0 the menu, bit i item i),
//         title (length-prefixed), then per item: text (length-prefixed),
//         uint8 icon, uint8 keyEquivalent, uint8 mark, uint8 style;
//         a zero byte ends the list.
//
// 'DLOG'  Rect bounds (int16 top, left, bottom, right, global coordinates),
//         int16 procID, uint8 visible, uint8 filler, uint8 goAway, uint8 filler,
//         int32 refCon, int16 itemListID (the 'DITL'), title (length-prefixed).
//
// 'DITL'  int16 item count minus one, then per item:
//         uint32 placeholder (0), Rect bounds (local coordinates),
//         uint8 kind (+128 when the item is disabled), data (length-prefixed),
//         one pad byte when the data's length byte plus text is odd.
//         Kinds and their data:
//           0  user item      data empty
//           4  push button    the title
//           5  check box      the title
//           6  radio button   the title
//           7  popup control  4 bytes: int16 menuID of its menu, int16 title width
//                             (the text left of the popup; 0 for none)
//           8  static text    the text
//          16  editable text  the initial text
//
// Menus of popup controls are ordinary 'MENU' resources in the same file.

#include <cstdint>
#include <string>
#include <vector>

#include "toolbox/types.h"

namespace toolbox {

// One item of a 'DITL' as it is stored.
struct ItemListEntry {
  uint8_t kind = 0;  // the kind code, without the disabled bit
  bool disabled = false;
  Rect bounds{};
  std::string data;  // the item's text, or a popup's four bytes
};

// The bytes of a 'DITL' holding the items in order; data longer than 255 bytes
// is cut to 255. An empty list is stored as a count of -1 and reads back empty.
std::string EncodeItemList(const std::vector<ItemListEntry>& items);

// The items of a 'DITL', numbered from 1 in their order. False, with `items`
// holding what was read so far, when the bytes end inside an item or its pad
// byte. Kind codes are passed on unchecked.
bool DecodeItemList(const uint8_t* bytes, int32_t size, std::vector<ItemListEntry>& items);

}  // namespace toolbox
