// Tokenizing resource sources, converting string contents to Mac OS Roman as
// they are read so that a faulty character is reported where it stands.
#include "toolbox/tools/rezc/rez_lexer.h"

#include "toolbox/mac_roman.h"

namespace rezc {
namespace {

// Makes one pass over the source. `position_`, `line_` and `column_` move together, through `Next`
// for ASCII or `NextCharacter` for text that may hold multibyte characters; moving `position_` any
// other way would make reported positions wrong.
class Lexer {
 public:
  explicit Lexer(std::string_view source) : source_(source) {}

  std::vector<Token> Run() {
    std::vector<Token> tokens;
    for (;;) {
      SkipSpaceAndComments();
      Token token;
      token.line = line_;
      token.column = column_;
      // A fresh token already has kind End, so it is pushed as it stands and closes the list, even
      // for an empty source.
      if (AtEnd()) {
        tokens.push_back(token);
        return tokens;
      }
      const char c = Peek();
      if (IsLetter(c)) {
        token.kind = TokenKind::Word;
        while (!AtEnd() && (IsLetter(Peek()) || IsDigit(Peek()))) token.text += Next();
      } else if (IsDigit(c) || c == '-' || c == '+') {
        ReadInteger(token);
      } else if (c == '"') {
        ReadString(token, '"');
        token.kind = TokenKind::String;
      } else if (c == '\'') {
        ReadString(token, '\'');
        token.kind = TokenKind::TypeCode;
        // The size counts converted bytes, not source characters, so '\x41BCD' passes as four.
        if (token.text.size() != 4)
          throw SourceError(token.line, token.column, "a type code has exactly four characters");
      } else if (c == '{' || c == '}' || c == ',' || c == ';' || c == '(' || c == ')') {
        token.kind = TokenKind::Punct;
        token.text = std::string(1, Next());
      } else {
        throw SourceError(line_, column_, "unexpected character '" + CurrentCharacterText() + "'");
      }
      tokens.push_back(token);
    }
  }

 private:
  static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool AtEnd() const { return position_ >= source_.size(); }
  // Past the end this yields '\0', which lets callers look ahead without a bounds check. A NUL
  // byte in the source looks the same, so only `AtEnd` settles where the source ends.
  char Peek(size_t ahead = 0) const { return position_ + ahead < source_.size() ? source_[position_ + ahead] : '\0'; }

  // Moves past one ASCII byte.
  char Next() {
    // There is no bounds check here, so callers must first know that a character remains.
    const char c = source_[position_++];
    CountPosition(char32_t(c));
    return c;
  }

  void CountPosition(char32_t character) {
    if (character == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
  }

  // Moves past one UTF-8 character; a malformed sequence is a fault here.
  char32_t NextCharacter() {
    char32_t character = 0;
    // Throws before the position is counted, so the error names the start of the malformed
    // sequence.
    if (!DecodeUtf8(source_, position_, character)) throw SourceError(line_, column_, "the source is not valid UTF-8");
    CountPosition(character);
    return character;
  }

  // Decodes from a copy of the position, so nothing is consumed. Malformed bytes give "?" instead
  // of a second error, which keeps the caller's message.
  std::string CurrentCharacterText() {
    size_t position = position_;
    char32_t character = 0;
    if (!DecodeUtf8(source_, position, character)) return "?";
    return std::string(source_.substr(position_, position - position_));
  }

  void SkipSpaceAndComments() {
    while (!AtEnd()) {
      const char c = Peek();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        Next();
      } else if (c == '/' && Peek(1) == '/') {
        while (!AtEnd() && Peek() != '\n') NextCharacter();
      } else if (c == '/' && Peek(1) == '*') {
        // Keeps the place of the opening mark, since an unclosed comment is only noticed at the
        // end of the source.
        const int line = line_, column = column_;
        Next(), Next();
        while (!(Peek() == '*' && Peek(1) == '/')) {
          if (AtEnd()) throw SourceError(line, column, "comment is not closed");
          NextCharacter();
        }
        Next(), Next();
      } else {
        return;
      }
    }
  }

  void ReadInteger(Token& token) {
    token.kind = TokenKind::Integer;
    bool negative = false;
    if (Peek() == '-' || Peek() == '+') negative = Next() == '-';
    if (!IsDigit(Peek())) throw SourceError(token.line, token.column, "expected a number");
    int base = 10;
    if (Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
      base = 16;
      Next(), Next();
      if (HexValue(Peek()) < 0) throw SourceError(token.line, token.column, "expected hexadecimal digits");
    }
    int64_t value = 0;
    // The comparison with `base` lets one loop serve both notations: in decimal, 'a' has value 10
    // and stops it.
    while (!AtEnd() && HexValue(Peek()) >= 0 && HexValue(Peek()) < base) {
      value = value * base + HexValue(Next());
      // Checking after each digit keeps `value` far from int64_t overflow. The limit is on the
      // magnitude, before the sign, so results run from -4294967295 to 4294967295.
      if (value > 0xFFFFFFFFLL) throw SourceError(token.line, token.column, "number is too large");
    }
    // Catches digits that run into a word: "12ab" fails at the 'a', not at the start of the
    // number.
    if (IsLetter(Peek()) || IsDigit(Peek())) throw SourceError(line_, column_, "malformed number");
    token.value = negative ? -value : value;
  }

  void ReadString(Token& token, char quote) {
    Next();
    for (;;) {
      // A raw line break ends the search, so a missing quote is reported at the opening quote of
      // its own line and does not swallow the lines below.
      if (AtEnd() || Peek() == '\n') throw SourceError(token.line, token.column, "text is not closed");
      const int line = line_, column = column_;
      if (Peek() == quote) {
        Next();
        return;
      }
      if (Peek() == '\\') {
        Next();
        // A backslash at the very end becomes '\0', which falls to the unknown escape error.
        const char escape = AtEnd() ? '\0' : Next();
        switch (escape) {
          case '"':
          case '\'':
          case '\\':
            token.text += escape;
            break;
          case 'n':
            token.text += '\n';
            break;
          case 'r':
            token.text += '\r';
            break;
          case 't':
            token.text += '\t';
            break;
          case 'x': {
            // Both digits are examined before either is consumed; the end of the source gives -1
            // and fails too. \x41 becomes 4 * 16 + 1 = 65, stored as a raw byte without passing
            // through `UnicodeToMacRoman`.
            const int high = HexValue(Peek());
            const int low = HexValue(Peek(1));
            if (high < 0 || low < 0) throw SourceError(line, column, "\\x needs two hexadecimal digits");
            Next(), Next();
            token.text += char(high * 16 + low);
            break;
          }
          default:
            throw SourceError(line, column, "unknown escape in text");
        }
        continue;
      }
      const char32_t character = NextCharacter();
      const int byte = UnicodeToMacRoman(character);
      // Control characters other than tab are refused even if a mapping exists; they have to be
      // written as escapes.
      if (byte < 0 || (character < 0x20 && character != '\t'))
        throw SourceError(line, column, "character U+" + Hex(character) + " has no Mac OS Roman form");
      token.text += char(byte);
    }
  }

  static std::string Hex(char32_t character) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // Starts at the top digit: four digits up to U+FFFF, otherwise six, so 0xE9 gives "00E9" and
    // 0x1F600 gives "01F600".
    for (int shift = character > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) text += digits[(character >> shift) & 0xF];
    return text;
  }

  // A view, not a copy: the caller's text must stay alive while `Run` works. Tokens own their text
  // and may outlive it.
  std::string_view source_;
  size_t position_ = 0;
  int line_ = 1;
  int column_ = 1;
};

}  // namespace

std::vector<Token> Tokenize(std::string_view source) { return Lexer(source).Run(); }

}  // namespace rezc
