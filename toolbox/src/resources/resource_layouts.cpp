// Encoding and decoding the dialog item list (layout in resource_layouts.h).
#include "toolbox/resource_layouts.h"

#include <algorithm>

#include "toolbox/src/resources/resource_reader.h"

namespace toolbox {
namespace {

// Converts dialog items to and from a big-endian byte list: a count word, then for each item four
// placeholder bytes, the rectangle, a kind byte and length-prefixed data. The kind byte carries
// the disabled flag in its top bit. Decoding pulls the fields through ResourceReader in the order
// encoding writes them.
constexpr uint8_t DisabledBit = 0x80;

void PutWord(std::string& bytes, int32_t value) {
  bytes += char((value >> 8) & 0xFF);
  bytes += char(value & 0xFF);
}

}  // namespace

std::string EncodeItemList(const std::vector<ItemListEntry>& items) {
  std::string bytes;
  // The word holds the count less one: an empty list is stored as -1, three items as 2.
  PutWord(bytes, int32_t(items.size()) - 1);
  for (const ItemListEntry& item : items) {
    bytes.append(4, '\0');  // placeholder for the item's handle
    PutWord(bytes, item.bounds.top);
    PutWord(bytes, item.bounds.left);
    PutWord(bytes, item.bounds.bottom);
    PutWord(bytes, item.bounds.right);
    bytes += char((item.kind & 0x7F) | (item.disabled ? DisabledBit : 0));
    const size_t length = std::min<size_t>(item.data.size(), 255);
    bytes += char(length);
    bytes.append(item.data, 0, length);
    // Items start on even offsets: the length byte plus data is padded to even.
    if ((1 + length) % 2 == 1) bytes += '\0';
  }
  return bytes;
}

bool DecodeItemList(const uint8_t* bytes, int32_t size, std::vector<ItemListEntry>& items) {
  items.clear();
  ResourceReader reader(bytes, size);
  const int32_t count = reader.S16() + 1;
  // A missing count word reads as 0, which would pass for one item, so the reader's state is
  // tested too.
  if (reader.Failed() || count < 0) return false;
  for (int32_t number = 1; number <= count; ++number) {
    ItemListEntry item;
    reader.U32();
    item.bounds = reader.ReadRect();
    const uint8_t kind = reader.U8();
    const uint8_t length = reader.U8();
    item.data = reader.Bytes(length);
    if ((length + 1) % 2 != 0) reader.Skip(1);
    // A failed reader stays failed, so one test covers the whole item; items decoded earlier
    // remain in the vector.
    if (reader.Failed()) return false;
    item.kind = kind & 0x7F;
    item.disabled = (kind & DisabledBit) != 0;
    items.push_back(std::move(item));
  }
  return true;
}

}  // namespace toolbox
