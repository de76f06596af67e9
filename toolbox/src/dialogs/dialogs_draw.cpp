// How dialog items look: flat buttons, boxes and fields in grey and one blue,
// text in DejaVu Sans; user items draw themselves through their procedures.
#include <algorithm>
#include <cmath>

#include "toolbox/pascal_text.h"
#include "toolbox/quickdraw.h"
#include "toolbox/src/dialogs/dialogs_record.h"
#include "toolbox/src/menus/menus_record.h"
#include "toolbox/src/quickdraw/quickdraw_port.h"
#include "toolbox/src/text/text_layout.h"
#include "toolbox/text.h"
#include "toolbox/windows.h"

namespace toolbox {
namespace {

// Paints dialog items into their window's port. A user item runs its own procedure, while the
// other kinds are drawn by kind under a guard that sets up the port and restores it afterwards.
// Whole-dialog drawing first fills the port with the paper colour and then draws the items in list
// order, so a later item covers an earlier one. Edit text layout and scrolling are kept apart from
// the painting, and painting an edit text also updates its stored scroll position.
constexpr uint32_t Paper = 0x00FFFFFF, Ink = 0x001E1E1E, Line = 0x008C8C8C, LightLine = 0x00C8C8C8, Accent = 0x003A7DE0,
                   AccentDark = 0x002A62B8, Dimmed = 0x00A0A0A0, Face = 0x00F2F2F2, PressedFace = 0x00D6D6D6,
                   Selection = 0x00B4D5FE;

// Draws into the dialog's port with a clean state, and puts the caller's state back after.
class ItemDrawing {
 public:
  // The dialog must have a window, because its port is bound here without a test. Everything is
  // saved before the first change below.
  explicit ItemDrawing(DialogRef dialog) : port(dialog->window->port) {
    GetPort(&previous);
    saved.clip = port.clip, saved.fore = port.fore, saved.back = port.back, saved.pen = port.pen;
    saved.penSize = port.penSize, saved.penMode = port.penMode;
    saved.font = port.textFont, saved.size = port.textSize, saved.face = port.textFace;
    // Some calls, such as TETextBox, take no port and draw into the current one, so the dialog's
    // port has to be current.
    SetPortDialogPort(dialog);
    port.clip = port.portRect;
    // This must stay the same font as ItemFont(), which LayOutEdit measures with, otherwise lines
    // would break at other places than they are drawn.
    port.textFont = systemFont, port.textSize = 12, port.textFace = normal;
    port.back = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  }
  // Restores the fields of the dialog's port first and then the port that was current before.
  ~ItemDrawing() {
    port.clip = saved.clip, port.fore = saved.fore, port.back = saved.back, port.pen = saved.pen;
    port.penSize = saved.penSize, port.penMode = saved.penMode;
    port.textFont = saved.font, port.textSize = saved.size, port.textFace = saved.face;
    SetPort(previous);
  }
  OpaqueGrafPort& port;

 private:
  GrafPtr previous = nullptr;
  struct {
    Rect clip;
    RGBColor fore, back;
    Point pen, penSize;
    int16_t penMode, font, size, face;
  } saved;
};

// Also forgets the texts recorded under the rectangle, which a plain FillRect does not. The caret
// uses FillRect for that reason.
void FillBox(OpaqueGrafPort& port, const Rect& rect, uint32_t pixel) {
  ForgetCoveredTexts(port, rect);
  FillRect(port, rect, pixel, toolbox::Fill::Copy);
}

// The four strips lie inside the rectangle: with a span of 0 to 20 and width 2 they cover 0, 1, 18
// and 19.
void Frame(OpaqueGrafPort& port, const Rect& rect, uint32_t pixel, int16_t width = 1) {
  FillBox(port, Rect{rect.top, rect.left, int16_t(rect.top + width), rect.right}, pixel);
  FillBox(port, Rect{int16_t(rect.bottom - width), rect.left, rect.bottom, rect.right}, pixel);
  FillBox(port, Rect{rect.top, rect.left, rect.bottom, int16_t(rect.left + width)}, pixel);
  FillBox(port, Rect{rect.top, int16_t(rect.right - width), rect.bottom, rect.right}, pixel);
}

// A rectangle with its corner pixels softened into the paper.
void RoundedBox(OpaqueGrafPort& port, const Rect& rect, uint32_t face, uint32_t border) {
  FillBox(port, rect, face);
  Frame(port, rect, border);
  // Paper is blended over each corner at 200 of 255, which leaves roughly a fifth of the border
  // colour.
  for (int16_t v : {rect.top, int16_t(rect.bottom - 1)})
    for (int16_t h : {rect.left, int16_t(rect.right - 1)}) BlendPixel(port, h, v, Paper, 200);
}

FontMetrics Metrics(OpaqueGrafPort& port) { return MetricsFor(PortFont(port)); }

// Centres ascent plus descent and then steps down by the ascent. Between 10 and 30, with ascent 12
// and descent 3, the baseline is 10 + 2 + 12 = 24.
int32_t CentredBaseline(OpaqueGrafPort& port, int32_t top, int32_t bottom) {
  FontMetrics metrics = Metrics(port);
  return top + (bottom - top - metrics.ascent - metrics.descent) / 2 + metrics.ascent;
}

int32_t Width(OpaqueGrafPort& port, const std::string& text) {
  return TextPixelWidth(PortFont(port), reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
}

void Text(OpaqueGrafPort& port, int32_t h, int32_t baseline, const std::string& text, uint32_t colour) {
  // DrawRun takes no colour, so it goes through the port. ItemDrawing puts the caller's foreground
  // back later.
  port.fore = ColourFromPixel(colour);
  DrawRun(port, h, baseline, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
}

// Looks at the control's highlight, not at the item's enabled flag, so text items never count as
// inactive.
bool Inactive(const DialogItem& item) {
  return item.control != nullptr && item.control->hilite == kControlInactivePart;
}

void DrawPushButton(OpaqueGrafPort& port, DialogItem& item, bool pressed) {
  // Item 1 is treated as the default button and gets the accent colours.
  bool isDefault = item.number == 1, inactive = Inactive(item);
  uint32_t face = isDefault ? (pressed ? AccentDark : Accent) : (pressed ? PressedFace : Face);
  uint32_t border = isDefault ? AccentDark : Line, ink = isDefault ? Paper : Ink;
  // Comes last so that an inactive button looks the same whether or not it is pressed or the
  // default.
  if (inactive) face = Face, border = LightLine, ink = Dimmed;
  FillBox(port, item.box, Paper);
  RoundedBox(port, item.box, face, border);
  const std::string& title = item.control->title;
  // A title wider than the box sticks out equally on both sides: 80 pixels in a box of 60 start 10
  // pixels left of it.
  int32_t h = item.box.left + (item.box.right - item.box.left - Width(port, title)) / 2;
  Text(port, h, CentredBaseline(port, item.box.top, item.box.bottom), title, ink);
}

void DrawTick(OpaqueGrafPort& port, int32_t left, int32_t top, uint32_t colour) {
  static const int8_t points[][2] = {{2, 6}, {3, 7}, {4, 8}, {5, 7}, {6, 6}, {7, 5}, {8, 4}, {9, 3}};
  // Each point marks two pixels, one below the other, so the stroke is two pixels high.
  for (const auto& point : points)
    for (int dv = 0; dv < 2; ++dv) BlendPixel(port, left + point[0], top + point[1] + dv, colour, 255);
}

void DrawMarkedButton(OpaqueGrafPort& port, DialogItem& item, bool pressed) {
  const int16_t size = 12;
  bool on = item.control->value != 0, inactive = Inactive(item);
  FillBox(port, item.box, Paper);
  // The 12-pixel mark is centred in height at the box's left edge: a box from 10 to 28 puts its
  // top at 13.
  int16_t top = int16_t((item.box.top + item.box.bottom - size) / 2), left = item.box.left;
  uint32_t border = inactive ? LightLine : (on ? AccentDark : Line);
  // Inactive wins over the value, and the value over the press. The next line then darkens a mark
  // that is both on and pressed.
  uint32_t face = inactive ? Face : (on ? Accent : (pressed ? PressedFace : Paper));
  if (on && pressed && !inactive) face = AccentDark;
  if (item.kind == ItemKind::CheckBox) {
    RoundedBox(port, Rect{top, left, int16_t(top + size), int16_t(left + size)}, face, border);
    if (on) DrawTick(port, left, top, inactive ? Dimmed : Paper);
  } else {
    // A disc drawn with coverage from the distance to its centre.
    double centre = (size - 1) / 2.0;
    for (int v = 0; v < size; ++v)
      for (int h = 0; h < size; ++h) {
        double distance = std::hypot(h - centre, v - centre);
        // Coverage is full up to distance 5 from the centre and gone at 6. The pixel at h 0, v 5
        // lies about 5.52 away, so the border is blended there at 121 of 255.
        double outer = std::clamp(centre + 0.5 - distance, 0.0, 1.0);
        // One pixel smaller than the outer disc, so the border stays visible as a ring around the
        // face.
        double inner = std::clamp(centre - 0.5 - distance, 0.0, 1.0);
        BlendPixel(port, left + h, top + v, border, uint8_t(outer * 255));
        BlendPixel(port, left + h, top + v, face, uint8_t(inner * 255));
        // The dot is solid up to distance 1.8 and fades out at 2.8. It is blended last, on top of
        // the face.
        if (on)
          BlendPixel(port, left + h, top + v, inactive ? Dimmed : Paper,
                     uint8_t(std::clamp(2.8 - distance, 0.0, 1.0) * 255));
      }
  }
  Text(port, left + size + 6, CentredBaseline(port, item.box.top, item.box.bottom), item.control->title,
       inactive ? Dimmed : Ink);
}

void DrawPopup(OpaqueGrafPort& port, DialogItem& item, bool pressed) {
  OpaqueControl& control = *item.control;
  bool inactive = Inactive(item);
  FillBox(port, item.box, Paper);
  int32_t baseline = CentredBaseline(port, item.box.top, item.box.bottom);
  if (control.titleWidth > 0 && control.menu != nullptr)
    Text(port, item.box.left, baseline, control.menu->title, inactive ? Dimmed : Ink);
  Rect field = item.box;
  // The field starts after the space for the title, even when no title is drawn: a box at 10 with
  // a title width of 60 puts it at 70.
  field.left = int16_t(field.left + control.titleWidth);
  RoundedBox(port, field, pressed ? PressedFace : Paper, inactive ? LightLine : Line);
  // The arrow well on the right: two chevrons.
  Rect well{field.top, int16_t(field.right - 18), field.bottom, field.right};
  RoundedBox(port, well, inactive ? Face : (pressed ? AccentDark : Accent), inactive ? LightLine : AccentDark);
  int32_t middle = (well.top + well.bottom) / 2, centre = (well.left + well.right) / 2;
  // Each step adds one row above and one below the middle, 2i + 1 pixels wide: 1 pixel at a
  // distance of 2 rows, up to 7 pixels at a distance of 5.
  for (int i = 0; i < 4; ++i) {
    FillBox(port, Rect{int16_t(middle - 2 - i), int16_t(centre - i), int16_t(middle - 1 - i), int16_t(centre + i + 1)},
            Paper);
    FillBox(port, Rect{int16_t(middle + 2 + i), int16_t(centre - i), int16_t(middle + 3 + i), int16_t(centre + i + 1)},
            Paper);
  }
  Str255 shown;
  // The control's address serves as its item handle, so this shows the same text that callers
  // read, including an explicitly set one.
  GetDialogItemText(reinterpret_cast<Handle>(&control), shown);
  Rect savedClip = port.clip;
  // Keeps a long text off the left border and out of the arrow well.
  port.clip = Rect{field.top, int16_t(field.left + 1), field.bottom, int16_t(well.left - 2)};
  Text(port, field.left + 7, baseline, FromPascal(shown), inactive ? Dimmed : Ink);
  port.clip = savedClip;
}

void DrawStaticText(OpaqueGrafPort& port, DialogItem& item) {
  // TETextBox has no colour argument and uses the port's foreground.
  port.fore = ColourFromPixel(Ink);
  TETextBox(item.text.data(), int32_t(item.text.size()), &item.box, teFlushDefault);
}

}  // namespace

EditLayout LayOutEdit(const DialogItem& item) {
  EditLayout layout;
  FontMetrics metrics = MetricsFor(ItemFont());
  layout.lineHeight = metrics.ascent + metrics.descent + metrics.leading;
  layout.ascent = metrics.ascent;
  // A box lower than two lines does not wrap and scrolls sideways instead. With a line height of
  // 15, a box 29 high holds one line and a box 30 high wraps.
  layout.oneLine = item.box.bottom - item.box.top < 2 * layout.lineHeight;
  if (layout.oneLine)
    layout.lines.push_back(TextLine{0, int32_t(item.text.size())});
  else
    layout.lines = WrapText(ItemFont(), reinterpret_cast<const uint8_t*>(item.text.data()), int32_t(item.text.size()),
                            item.box.right - item.box.left);
  // There is at least one line, so that the caret has a place in an empty text.
  if (layout.lines.empty()) layout.lines.push_back(TextLine{0, 0});
  return layout;
}

// Changes just the item's scroll, the number of pixels by which a single line is shifted left.
// Wrapped text does not scroll sideways.
void KeepSelectionInView(DialogItem& item, const EditLayout& layout) {
  if (!layout.oneLine) {
    item.scroll = 0;
    return;
  }
  const uint8_t* text = reinterpret_cast<const uint8_t*>(item.text.data());
  int32_t width = item.box.right - item.box.left;
  // The extra pixel below is the caret's: a text of 150 in a box of 100 scrolls by at most 51.
  int32_t whole = TextPixelWidth(ItemFont(), text, int32_t(item.text.size()));
  // Never more than needed to show the text's end with the caret after it.
  item.scroll = std::clamp<int32_t>(item.scroll, 0, std::max(0, whole + 1 - width));
  // The end is brought into view first and the start second, so the start wins when both do not
  // fit. In a box 100 wide, an offset at pixel 130 moves the scroll from 0 to 31, which puts it in
  // the last column, 99.
  for (int32_t offset : {int32_t(item.selectionEnd), int32_t(item.selectionStart)}) {
    int32_t h = TextPixelWidth(ItemFont(), text, offset);
    if (h < item.scroll) item.scroll = h;
    if (h >= item.scroll + width) item.scroll = h - width + 1;
  }
}

namespace {

void DrawEditText(OpaqueGrafPort& port, DialogItem& item) {
  bool focused = item.dialog->focus == item.number;
  Rect frame = item.box;
  // With the box at 10, the frame starts at 7 and the ring at 6. The total of four pixels must
  // match ItemArea, otherwise updates would miss the edge.
  InsetRect(&frame, -3, -3);
  Rect ring = frame;
  InsetRect(&ring, -1, -1);
  // Clearing the full ring area also removes the accent ring after the focus is lost.
  FillBox(port, ring, Paper);  // the focus ring reaches one pixel beyond the frame
  if (focused) {
    Frame(port, ring, Accent, 2);
  } else {
    Frame(port, frame, Line);
  }
  EditLayout layout = LayOutEdit(item);
  KeepSelectionInView(item, layout);
  const uint8_t* text = reinterpret_cast<const uint8_t*>(item.text.data());
  FontChoice font = PortFont(port);
  Rect savedClip = port.clip;
  // Scrolled text would otherwise run over the frame.
  port.clip = item.box;
  int32_t top = item.box.top;
  const int32_t left = item.box.left - item.scroll;  // where the lines start
  for (const TextLine& line : layout.lines) {
    int32_t lineEnd = line.start + line.length;
    if (focused && item.selectionStart != item.selectionEnd) {
      int32_t from = std::max<int32_t>(item.selectionStart, line.start),
              to = std::min<int32_t>(item.selectionEnd, lineEnd);
      // True when the selection goes on past this line, which is then marked up to the box's right
      // edge. For a line of 0 to 10 and a selection of 4 to 15, the mark runs from character 4 to
      // that edge, and the next line marks the rest.
      bool pastEnd = item.selectionEnd > lineEnd && item.selectionStart <= lineEnd;
      if (from < to || pastEnd) {
        int32_t fromH = left + TextPixelWidth(font, text + line.start, std::max(0, from - line.start));
        int32_t right = pastEnd ? item.box.right : left + TextPixelWidth(font, text + line.start, to - line.start);
        // Painted before the text, which would otherwise be covered.
        FillBox(port, Rect{int16_t(top), int16_t(fromH), int16_t(top + layout.lineHeight), int16_t(right)}, Selection);
      }
    }
    Text(port, left, top + layout.ascent, item.text.substr(size_t(line.start), size_t(line.length)), Ink);
    top += layout.lineHeight;
  }
  if (focused && item.selectionStart == item.selectionEnd) {
    int32_t lineTop = item.box.top;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
      const TextLine& line = layout.lines[i];
      bool last = i + 1 == layout.lines.size();
      // Takes the first line whose end reaches the caret, so at a break between 0 to 10 and 10 to
      // 20 the caret at 10 stands at the end of the first line. The last line catches whatever
      // remains.
      if (item.selectionStart <= line.start + line.length || last) {
        int32_t h = left + TextPixelWidth(font, text + line.start, std::max(0, item.selectionStart - line.start));
        // Keeps the one-pixel caret inside the clip when the text fills the line.
        h = std::min<int32_t>(h, item.box.right - 1);
        // The caret hides no text: it is filled without forgetting what lies under it.
        FillRect(port, Rect{int16_t(lineTop), int16_t(h), int16_t(lineTop + layout.lineHeight), int16_t(h + 1)}, Ink,
                 Fill::Copy);
        break;
      }
      lineTop += layout.lineHeight;
    }
  }
  port.clip = savedClip;
}

void DrawOne(OpaqueGrafPort& port, DialogItem& item, bool pressed) {
  switch (item.kind) {
    case ItemKind::Button:
      DrawPushButton(port, item, pressed);
      break;
    case ItemKind::CheckBox:
    case ItemKind::Radio:
      DrawMarkedButton(port, item, pressed);
      break;
    case ItemKind::Popup:
      DrawPopup(port, item, pressed);
      break;
    case ItemKind::StaticText:
      DrawStaticText(port, item);
      break;
    case ItemKind::EditText:
      DrawEditText(port, item);
      break;
    case ItemKind::User:
      // DrawItem runs the procedures of user items itself, so there is nothing to draw here.
      break;
  }
}

}  // namespace

// Setters call this without checking first, so hidden items and items without a window are ignored
// here.
void DrawItem(DialogItem& item) {
  if (!item.visible || item.dialog == nullptr || item.dialog->window == nullptr) return;
  if (item.kind == ItemKind::User) {
    if (item.proc == nullptr) return;
    GrafPtr previous = nullptr;
    GetPort(&previous);
    SetPortDialogPort(item.dialog);
    // Runs with the dialog's port current but without the clean state of ItemDrawing. Whatever the
    // procedure changes in that port's fields remains changed.
    item.proc(item.dialog, item.number);
    SetPort(previous);
    return;
  }
  ItemDrawing drawing(item.dialog);
  DrawOne(drawing.port, item, item.control != nullptr && item.control->hilite == kControlButtonPart);
}

Rect ItemArea(const DialogItem& item) {
  Rect area = item.box;
  if (item.kind == ItemKind::EditText) InsetRect(&area, -4, -4);  // the frame and focus ring lie outside the box
  return area;
}

void DrawDialogUpdate(DialogRef dialog) {
  WindowRef window = dialog->window;
  {
    // The inner scope ends the guard before the items are drawn, so user procedures get the port's
    // own state back.
    ItemDrawing drawing(dialog);
    FillBox(drawing.port, drawing.port.portRect, Paper);  // reaches only the area being updated
  }
  // Skips items outside the update area, measured with the frame and ring of edit texts included.
  for (auto& item : dialog->items)
    if (RectNeedsUpdate(window, ItemArea(*item))) DrawItem(*item);
}

// The caller decides on the pressed look, and the control's stored highlight is neither read for
// it nor changed. The dialog must have a window.
void DrawButtonState(DialogItem& item, bool pressed) {
  if (!item.visible) return;
  ItemDrawing drawing(item.dialog);
  DrawOne(drawing.port, item, pressed);
}

}  // namespace toolbox

void DrawDialog(DialogRef dialog) {
  if (dialog == nullptr) return;
  {
    toolbox::ItemDrawing drawing(dialog);
    toolbox::FillBox(drawing.port, drawing.port.portRect, toolbox::Paper);
  }
  // Draws every visible item, whether or not its area needs an update.
  for (auto& item : dialog->items) toolbox::DrawItem(*item);
}
