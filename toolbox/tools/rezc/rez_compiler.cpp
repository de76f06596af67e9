// The resource compiler's parser and the encoders of each resource type.
#include "toolbox/tools/rezc/rez_compiler.h"

#include <set>
#include <utility>

#include "toolbox/resource_layouts.h"

namespace rezc {
namespace {

// Big-endian bytes of a resource's data.
class ByteWriter {
 public:
  void U8(unsigned value) { bytes_ += char(value); }
  // High byte first: 0x1234 is written as 12 34. Bits above the sixteenth are dropped.
  void U16(unsigned value) {
    U8((value >> 8) & 0xFF);
    U8(value & 0xFF);
  }
  void U32(uint32_t value) {
    U16(value >> 16);
    U16(value & 0xFFFF);
  }
  // The length takes one byte, so text must not exceed 255 bytes; Compiler::Text enforces this
  // with its default limit.
  void Text(const std::string& text) {
    U8(unsigned(text.size()));
    bytes_ += text;
  }
  void Raw(const std::string& bytes) { bytes_ += bytes; }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

struct Rectangle {
  int64_t top, left, bottom, right;
};

// DITL kinds by their words.
struct ItemKind {
  const char* word;
  unsigned code;
};
// The codes are what ItemList() switches on and stores as the item's kind. A new word needs its
// own case there unless a required text suits it.
constexpr ItemKind ItemKinds[] = {{"user", 0},  {"button", 4}, {"check", 5}, {"radio", 6},
                                  {"popup", 7}, {"static", 8}, {"edit", 16}};

std::string TypeText(ResType type) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += char((type >> shift) & 0xFF);
  return text;
}

// A recursive-descent parser that looks one token ahead. Run() calls Resource() until the end
// token; Resource() reads the header and braces and hands the body to the parser for its type,
// which returns the encoded bytes. The first error throws through Fail(), so no partial result
// comes out. References to tokens stay valid because tokens_ is not changed after construction.
class Compiler {
 public:
  explicit Compiler(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  std::vector<ResourceEntry> Run() {
    std::vector<ResourceEntry> entries;
    std::set<std::pair<ResType, int16_t>> seen;
    while (Peek().kind != TokenKind::End) {
      // Kept so that a duplicate is reported at its own 'resource' word, though parsing has moved
      // past it by then.
      const Token start = Peek();
      ResourceEntry entry = Resource();
      if (!seen.insert({entry.type, entry.id}).second)
        Fail(start, "resource '" + TypeText(entry.type) + "' " + std::to_string(entry.id) + " is defined twice");
      entries.push_back(std::move(entry));
    }
    if (entries.size() > 0xFFFF) Fail(Peek(), "too many resources in one file");
    return entries;
  }

 private:
  [[noreturn]] static void Fail(const Token& token, const std::string& message) {
    throw SourceError(token.line, token.column, message);
  }

  const Token& Peek() const { return tokens_[position_]; }
  // Does not step past the end token, so Peek() stays within the list however often this is
  // called. The list must therefore end with such a token.
  const Token& Next() {
    const Token& token = tokens_[position_];
    if (token.kind != TokenKind::End) ++position_;
    return token;
  }
  bool IsWord(const char* word) const { return Peek().kind == TokenKind::Word && Peek().text == word; }
  bool IsPunct(char c) const { return Peek().kind == TokenKind::Punct && Peek().text[0] == c; }
  bool AcceptPunct(char c) {
    if (!IsPunct(c)) return false;
    Next();
    return true;
  }
  bool AcceptWord(const char* word) {
    if (!IsWord(word)) return false;
    Next();
    return true;
  }

  static std::string Describe(const Token& token) {
    switch (token.kind) {
      case TokenKind::End:
        return "the end of the file";
      case TokenKind::Word:
        return "'" + token.text + "'";
      case TokenKind::Punct:
        return "'" + token.text + "'";
      case TokenKind::Integer:
        return "a number";
      case TokenKind::String:
        return "a text";
      case TokenKind::TypeCode:
        return "a type code";
    }
    return "a token";
  }

  void ExpectPunct(char c) {
    if (!AcceptPunct(c)) Fail(Peek(), std::string("expected '") + c + "', found " + Describe(Peek()));
  }
  void ExpectWord(const char* word) {
    if (!AcceptWord(word)) Fail(Peek(), std::string("expected '") + word + "', found " + Describe(Peek()));
  }

  // Checks the range before consuming the token, so callers can narrow the answer to the width
  // they asked for without losing bits.
  int64_t Integer(int64_t low, int64_t high, const char* what) {
    const Token& token = Peek();
    if (token.kind != TokenKind::Integer) Fail(token, std::string("expected ") + what + ", found " + Describe(token));
    if (token.value < low || token.value > high)
      Fail(token, std::string(what) + " must lie from " + std::to_string(low) + " to " + std::to_string(high));
    Next();
    return token.value;
  }

  // One or more adjacent strings, joined; at most `limit` bytes.
  std::string Text(size_t limit = 255) {
    const Token& first = Peek();
    if (first.kind != TokenKind::String) Fail(first, "expected a text, found " + Describe(first));
    std::string text;
    while (Peek().kind == TokenKind::String) text += Next().text;
    if (text.size() > limit) Fail(first, "text is longer than " + std::to_string(limit) + " characters");
    return text;
  }

  Rectangle Rect() {
    ExpectPunct('{');
    Rectangle r{};
    // The first coordinate, where an inverted rectangle is reported. Equal edges pass, so an empty
    // rectangle is allowed.
    const Token& at = Peek();
    r.top = Integer(-32768, 32767, "a coordinate");
    ExpectPunct(',');
    r.left = Integer(-32768, 32767, "a coordinate");
    ExpectPunct(',');
    r.bottom = Integer(-32768, 32767, "a coordinate");
    ExpectPunct(',');
    r.right = Integer(-32768, 32767, "a coordinate");
    ExpectPunct('}');
    if (r.bottom < r.top || r.right < r.left)
      Fail(at, "a rectangle is {top, left, bottom, right} with bottom >= top and right >= left");
    return r;
  }

  // Rect() has checked every coordinate against the 16-bit range.
  static ::Rect ToRect(const Rectangle& r) {
    return ::Rect{int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)};
  }

  // Writes top, left, bottom, right. The mask keeps the two's complement form of negative values:
  // -40 becomes 0xFFD8.
  static void PutRect(ByteWriter& out, const Rectangle& r) {
    out.U16(unsigned(r.top) & 0xFFFF);
    out.U16(unsigned(r.left) & 0xFFFF);
    out.U16(unsigned(r.bottom) & 0xFFFF);
    out.U16(unsigned(r.right) & 0xFFFF);
  }

  ResourceEntry Resource() {
    ExpectWord("resource");
    const Token& type = Peek();
    if (type.kind != TokenKind::TypeCode) Fail(type, "expected a type code such as 'STR#', found " + Describe(type));
    Next();
    ResourceEntry entry;
    for (unsigned char c : type.text) entry.type = (entry.type << 8) | c;
    entry.id = int16_t(Integer(-32768, 32767, "a resource ID"));
    if (Peek().kind == TokenKind::String) entry.name = Text();
    ExpectPunct('{');
    // Each body parser stops in front of the closing brace and leaves it to ExpectPunct below.
    // Types without a case of their own are read as raw data.
    if (entry.type == FourCharCode("STR#"))
      entry.data = StringList();
    else if (entry.type == FourCharCode("MENU"))
      entry.data = Menu(entry.id);
    else if (entry.type == FourCharCode("DLOG"))
      entry.data = Dialog(entry.id);
    else if (entry.type == FourCharCode("DITL"))
      entry.data = ItemList();
    else
      entry.data = RawData();
    ExpectPunct('}');
    AcceptPunct(';');
    return entry;
  }

  // Writes a 16-bit count and then each length-prefixed string. Adjacent texts join and commas
  // separate, so "a" "b", "c" gives 00 02, 02 61 62, 01 63. A comma before the closing brace is
  // accepted, because the loop condition is tested again after it.
  std::string StringList() {
    std::vector<std::string> strings;
    while (!IsPunct('}')) {
      if (strings.size() == 32767) Fail(Peek(), "a string list holds at most 32767 strings");
      strings.push_back(Text());
      if (!AcceptPunct(',')) break;
    }
    ByteWriter out;
    out.U16(unsigned(strings.size()));
    for (const std::string& text : strings) out.Text(text);
    return out.Take();
  }

  struct MenuItem {
    std::string text;
    unsigned key = 0, mark = 0;
    bool disabled = false;
  };

  // Statements come in any order, and a later title replaces an earlier one. Nothing is written
  // until the closing brace, because the enable flags precede the items and depend on them.
  std::string Menu(int16_t id) {
    std::string title;
    bool menuDisabled = false;
    std::vector<MenuItem> items;
    while (!IsPunct('}')) {
      const Token& word = Peek();
      if (AcceptWord("title")) {
        title = Text();
      } else if (AcceptWord("item")) {
        MenuItem item;
        const Token& at = Peek();
        item.text = Text();
        // An empty text would be written as a zero length byte, which is what marks the end of the
        // items.
        if (item.text.empty()) Fail(at, "a menu item needs a text");
        // Modifiers may come in any order until some other token appears. A 'disabled' here
        // concerns the item; as a statement of its own, after a semicolon, it concerns the menu.
        for (;;) {
          if (AcceptWord("checked")) {
            item.mark = 0x12;  // the check mark character of the system font
          } else if (AcceptWord("disabled")) {
            item.disabled = true;
          } else if (AcceptWord("key")) {
            const Token& key = Peek();
            const std::string text = Text();
            if (text.size() != 1) Fail(key, "a key equivalent is one character");
            item.key = uint8_t(text[0]);
          } else {
            break;
          }
        }
        items.push_back(item);
      } else if (AcceptWord("separator")) {
        items.push_back(MenuItem{"-", 0, 0, true});
      } else if (AcceptWord("disabled")) {
        menuDisabled = true;
      } else {
        Fail(word, "expected 'title', 'item', 'separator' or 'disabled', found " + Describe(word));
      }
      ExpectPunct(';');
    }
    // Bit 0 stands for the menu and bit n for item n. An enabled menu with an item, a separator
    // and another item gives 1 + 2 + 8 = 0xB, the separator's bit 2 staying clear.
    uint32_t enableFlags = menuDisabled ? 0 : 1;
    // Items beyond the 31st have no flag and are always enabled.
    for (size_t index = 0; index < items.size() && index < 31; ++index)
      if (!items[index].disabled) enableFlags |= 1u << (index + 1);
    ByteWriter out;
    out.U16(uint16_t(id));
    out.U16(0);  // width
    out.U16(0);  // height
    out.U16(0);  // procID
    out.U16(0);  // filler
    out.U32(enableFlags);
    out.Text(title);
    for (const MenuItem& item : items) {
      out.Text(item.text);
      out.U8(0);  // icon
      out.U8(item.key);
      out.U8(item.mark);
      out.U8(0);  // style
    }
    out.U8(0);
    return out.Take();
  }

  std::string Dialog(int16_t id) {
    bool haveBounds = false;
    Rectangle bounds{};
    std::string title;
    // Without an 'items' field the dialog uses the item list that shares its own ID.
    int64_t procID = 5, refCon = 0, items = id;
    bool visible = true, goAway = false;
    // Resource() has just consumed the opening brace, so the token before the current one is that
    // brace, the place to report missing bounds.
    const Token& open = tokens_[position_ - 1];
    while (!IsPunct('}')) {
      const Token& word = Peek();
      if (AcceptWord("bounds")) {
        bounds = Rect();
        haveBounds = true;
      } else if (AcceptWord("title")) {
        title = Text();
      } else if (AcceptWord("procid")) {
        procID = Integer(-32768, 32767, "a window kind");
      } else if (AcceptWord("visible")) {
        visible = true;
      } else if (AcceptWord("invisible")) {
        visible = false;
      } else if (AcceptWord("goaway")) {
        goAway = true;
      } else if (AcceptWord("refcon")) {
        refCon = Integer(INT32_MIN, INT32_MAX, "a reference value");
      } else if (AcceptWord("items")) {
        items = Integer(-32768, 32767, "an item list ID");
      } else {
        Fail(word,
             "expected a dialog field (bounds, title, procid, visible, invisible, goaway, refcon, items), found " +
                 Describe(word));
      }
      ExpectPunct(';');
    }
    if (!haveBounds) Fail(open, "a dialog needs its bounds");
    // The fixed part takes 20 bytes: 8 for the rectangle, 2 for the kind, 4 for two flags each
    // followed by a zero byte, 4 for the reference value and 2 for the item list ID. The title
    // follows.
    ByteWriter out;
    PutRect(out, bounds);
    out.U16(unsigned(procID) & 0xFFFF);
    out.U8(visible ? 1 : 0);
    out.U8(0);
    out.U8(goAway ? 1 : 0);
    out.U8(0);
    out.U32(uint32_t(refCon));
    out.U16(unsigned(items) & 0xFFFF);
    out.Text(title);
    return out.Take();
  }

  std::string ItemList() {
    std::vector<toolbox::ItemListEntry> items;
    while (!IsPunct('}')) {
      const Token& word = Peek();
      const ItemKind* kind = nullptr;
      if (word.kind == TokenKind::Word)
        for (const ItemKind& candidate : ItemKinds)
          if (word.text == candidate.word) kind = &candidate;
      if (kind == nullptr)
        Fail(word, "expected an item kind (user, button, check, radio, popup, static, edit), found " + Describe(word));
      Next();
      const Token& number = Peek();
      // The number is only checked against the position, not stored: with two items read, the next
      // must say 3.
      const int64_t expected = int64_t(items.size()) + 1;
      if (Integer(1, 32767, "an item number") != expected)
        Fail(number, "items are numbered in order: expected item " + std::to_string(expected));
      toolbox::ItemListEntry item;
      item.kind = uint8_t(kind->code);
      item.bounds = ToRect(Rect());
      while (AcceptWord("disabled")) item.disabled = true;
      // What follows the rectangle depends on the kind: nothing more for user, a menu ID for
      // popup, an optional text for edit and a required one for the rest.
      switch (kind->code) {
        case 0:
          break;
        case 7: {
          ExpectWord("menu");
          ByteWriter data;
          data.U16(unsigned(Integer(-32768, 32767, "a menu ID")) & 0xFFFF);
          // The second word is written even when no width is given: menu 128 with width 40 gives
          // 00 80 00 28, without it 00 80 00 00.
          data.U16(AcceptWord("titlewidth") ? unsigned(Integer(0, 32767, "a title width")) : 0);
          item.data = data.Take();
          break;
        }
        case 16:
          if (Peek().kind == TokenKind::String) item.data = Text();
          break;
        default:
          item.data = Text();
      }
      items.push_back(std::move(item));
      ExpectPunct(';');
    }
    if (items.empty()) Fail(Peek(), "an item list needs at least one item");
    return toolbox::EncodeItemList(items);
  }

  // Appends the statements' bytes in source order. SIZE_MAX lifts the usual 255-byte limit, since
  // no length byte precedes this data.
  std::string RawData() {
    ByteWriter out;
    while (!IsPunct('}')) {
      const Token& word = Peek();
      if (AcceptWord("bytes")) {
        out.Raw(Text(SIZE_MAX));
      } else if (AcceptWord("hex")) {
        const Token& at = Peek();
        const std::string digits = Text(SIZE_MAX);
        std::string bytes;
        // Holds the first digit of a pair and is -1 between pairs. Spaces are skipped even inside
        // a pair, so "1 2F F" gives 12 FF.
        int high = -1;
        for (char c : digits) {
          if (c == ' ') continue;
          const int value = (c >= '0' && c <= '9')   ? c - '0'
                            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                     : -1;
          if (value < 0) Fail(at, "hex data holds only hexadecimal digits and spaces");
          if (high < 0) {
            high = value;
          } else {
            bytes += char(high * 16 + value);
            high = -1;
          }
        }
        if (high >= 0) Fail(at, "hex data needs an even number of digits");
        out.Raw(bytes);
      } else {
        Fail(word, "expected 'hex' or 'bytes' for a resource type without a layout, found " + Describe(word));
      }
      ExpectPunct(';');
    }
    return out.Take();
  }

  std::vector<Token> tokens_;
  size_t position_ = 0;
};

}  // namespace

// The whole source is tokenized before parsing begins; a SourceError from Fail() passes through to
// the caller.
std::vector<ResourceEntry> CompileResourceSource(std::string_view source) { return Compiler(Tokenize(source)).Run(); }

}  // namespace rezc
