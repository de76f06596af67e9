// Building 'DLOG' and 'DITL' bytes in the resource layout (big-endian) for the
// host's own small dialogs; the item list comes from the toolbox's encoder.
#include "host/dialog/dialog_template.h"

#include "toolbox/dialogs.h"
#include "toolbox/resource_layouts.h"

namespace lumet {
namespace {

// Lays out a dialog as resource bytes in memory and has the toolbox build it from them.
// NewTemplateDialog centres the window, writes the 'DLOG' fields through the Put helpers, has the
// items encoded separately and passes both blocks on. The order of the writes is the format: a
// field moved or left out shifts those after it.
constexpr int16_t ScreenWidth = 1280;
constexpr int16_t ScreenHeight = 800;

// High byte first on every machine; only the low 16 bits are kept, so -2 becomes FF FE.
void PutWord(std::vector<uint8_t>& bytes, int32_t value) {
  bytes.push_back(uint8_t((value >> 8) & 0xFF));
  bytes.push_back(uint8_t(value & 0xFF));
}

void PutRect(std::vector<uint8_t>& bytes, const Rect& r) {
  PutWord(bytes, r.top);
  PutWord(bytes, r.left);
  PutWord(bytes, r.bottom);
  PutWord(bytes, r.right);
}

// The length has to fit its single byte, so longer text is cut to 255 bytes.
void PutText(std::vector<uint8_t>& bytes, const std::string& text) {
  const size_t length = text.size() > 255 ? 255 : text.size();
  bytes.push_back(uint8_t(length));
  bytes.insert(bytes.end(), text.begin(), text.begin() + long(length));
}

}  // namespace

// A width of 380 gives (1280 - 380) / 2 = 450. A window as large as the screen or larger starts at
// 0, which keeps its top left corner in view.
Point CentredWindowOrigin(int16_t width, int16_t height) {
  Point origin;
  origin.h = int16_t(width < ScreenWidth ? (ScreenWidth - width) / 2 : 0);
  origin.v = int16_t(height < ScreenHeight ? (ScreenHeight - height) / 2 : 0);
  return origin;
}

DialogRef NewTemplateDialog(int16_t width, int16_t height, const std::string& title,
                            const std::vector<TemplateItem>& items) {
  if (items.empty()) return nullptr;
  const Point origin = CentredWindowOrigin(width, height);
  std::vector<uint8_t> dlog;
  PutRect(dlog, Rect{origin.v, origin.h, int16_t(origin.v + height), int16_t(origin.h + width)});
  PutWord(dlog, 5);                       // movable modal
  // Each flag is one byte followed by a filler byte.
  dlog.insert(dlog.end(), {1, 0, 0, 0});  // visible, no close box
  // refCon is four bytes long, hence two words.
  PutWord(dlog, 0);
  PutWord(dlog, 0);  // refCon
  PutWord(dlog, 0);  // the item list is passed beside it
  PutText(dlog, title);

  std::vector<toolbox::ItemListEntry> entries;
  for (const TemplateItem& item : items) {
    toolbox::ItemListEntry entry;
    // Bit 7 marks a disabled item and the other bits are its type: 136 splits into 8, static text,
    // and disabled.
    entry.kind = uint8_t(item.kind & 0x7F);
    entry.disabled = (item.kind & 0x80) != 0;
    entry.bounds = item.bounds;
    entry.data = item.text;
    entries.push_back(std::move(entry));
  }
  const std::string ditl = toolbox::EncodeItemList(entries);
  return toolbox::NewDialogFromResources(dlog.data(), int32_t(dlog.size()),
                                         reinterpret_cast<const uint8_t*>(ditl.data()), int32_t(ditl.size()));
}

}  // namespace lumet
