// Builds the value of a JSON text from the parser's events, so that depth and
// repeated keys are checked as the text is read, before any value is kept.
#include "host/documents/json_reader.h"

#include <algorithm>
#include <vector>

#include "toolbox/text_encoding.h"

namespace lumet {
namespace {

using nlohmann::json;

constexpr size_t ExcerptCharacters = 24;
constexpr size_t ParseMessageCharacters = 160;
// The parser's code for a number whose value no double holds (1e400, a long integer).
constexpr int NumberOverflow = 406;

// The first `characters` UTF-8 characters of text (continuation bytes are never split).
size_t CutPoint(const std::string& text, size_t characters) {
  size_t at = 0, counted = 0;
  while (at < text.size()) {
    if ((uint8_t(text[at]) & 0xC0) != 0x80 && counted++ == characters) break;
    ++at;
  }
  return at;
}

std::string Cut(const std::string& text, size_t characters) {
  const size_t at = CutPoint(text, characters);
  return at < text.size() ? text.substr(0, at) + "\xE2\x80\xA6" : text;
}

// The parser's words for what it wanted, in a reader's terms.
std::string Expected(const std::string& wanted, bool atKey) {
  if (wanted == "string literal") return atKey ? "a key in double quotes" : "a text in double quotes";
  if (wanted == "'[', '{', or a literal") return "a value";
  if (wanted == "end of input") return "the end of the text";
  return wanted;
}

// What the parser says went wrong, without its tag, its position (given apart)
// or the text it last read (which may be long):
//   "[json.exception.parse_error.101] parse error at line 1, column 3: syntax
//    error while parsing CONTEXT - WHAT; last read: 'TEXT'; expected WANTED"
std::string ParseReason(const std::string& message, const std::string& lastRead) {
  const std::string lead = "syntax error while parsing ";
  size_t at = message.find(lead);
  if (at == std::string::npos) return "not a JSON text";
  at += lead.size();
  const size_t dash = message.find(" - ", at);
  if (dash == std::string::npos) return "not a JSON text";
  const bool atKey = message.compare(at, dash - at, "object key") == 0;
  std::string rest = message.substr(dash + 3);
  std::string expected;
  const std::string read = "; last read: '" + lastRead + "'";
  if (const size_t readAt = rest.find(read); readAt != std::string::npos) {
    std::string after = rest.substr(readAt + read.size());
    rest.erase(readAt);
    if (after.rfind("; expected ", 0) == 0) expected = after.substr(11);
  } else if (const size_t wanted = rest.find("; expected "); wanted != std::string::npos) {
    expected = rest.substr(wanted + 11);
    rest.erase(wanted);
  }
  if (rest == "invalid literal") rest = "not a value";
  return expected.empty() ? rest : rest + "; expected " + Expected(expected, atKey);
}

// A number no double holds, named with its place: its text when that is short,
// else how long it is.
std::string NumberBeyondRange(const std::string& number, const std::string& place) {
  if (number.size() <= ExcerptCharacters) {
    return "the number " + number + " at " + place + " is out of range: numbers here lie within ±1.8e308";
  }
  return "the number at " + place + " is too long: " + std::to_string(number.size()) + " characters (" +
         Cut(number, ExcerptCharacters) + ")";
}

// "line L, column C" of the character at byte `position` (from 1; one past the
// end for the end of the text), C counted in characters after a byte-order mark.
std::string Place(const std::string& text, size_t position) {
  const size_t end = std::min(position > 0 ? position - 1 : 0, text.size());
  size_t line = 1, lineStart = 0;
  for (size_t at = 0; at < end; ++at) {
    if (text[at] == '\n') {
      ++line;
      lineStart = at + 1;
    }
  }
  if (line == 1) lineStart = std::min(toolbox::Utf8MarkLength(text), end);
  size_t column = 1;
  for (size_t at = lineStart; at < end; ++at) {
    if ((uint8_t(text[at]) & 0xC0) != 0x80) ++column;
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The parser's events, each value put where it belongs: the root, the end of
// the open array, or the slot of the key just read.
class StrictBuilder : public nlohmann::json_sax<json> {
 public:
  json root;
  std::string fault;

  bool null() override { return Put(nullptr) != nullptr; }
  bool boolean(bool value) override { return Put(value) != nullptr; }
  bool number_integer(number_integer_t value) override { return Put(value) != nullptr; }
  bool number_unsigned(number_unsigned_t value) override { return Put(value) != nullptr; }
  bool number_float(number_float_t value, const string_t&) override { return Put(value) != nullptr; }
  bool string(string_t& value) override { return Put(std::move(value)) != nullptr; }
  bool binary(binary_t&) override { return Refuse("binary values have no place in a document"); }
  bool start_object(std::size_t) override { return Open(json::object()); }
  bool start_array(std::size_t) override { return Open(json::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    json& object = *open_.back();
    if (object.contains(name)) return Refuse("the key " + KeyExcerpt(name) + " appears twice in one object");
    slot_ = &object[name];
    return true;
  }
  bool parse_error(std::size_t position, const std::string& lastRead,
                   const nlohmann::detail::exception& error) override {
    stopped = position;
    if (error.id == NumberOverflow) {
      // JSON itself, but beyond what a double holds: the text read is the number.
      number = lastRead;
      stopped = position >= lastRead.size() ? position - lastRead.size() + 1 : 1;
      return false;
    }
    reason = Cut(ParseReason(error.what(), lastRead), ParseMessageCharacters);
    return false;
  }

  size_t stopped = 0;  // the bytes the parser had read when it stopped: the last is the one at fault
  std::string reason;  // empty while the text is JSON
  std::string number;  // a number too large for a double (stopped is then its first byte)

 private:
  template <typename Value>
  json* Put(Value&& value) {
    if (open_.empty()) {
      root = std::forward<Value>(value);
      return &root;
    }
    json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::forward<Value>(value));
      return &parent.back();
    }
    *slot_ = std::forward<Value>(value);
    return slot_;
  }
  bool Open(json&& empty) {
    if (open_.size() >= size_t(MaxJsonDepth)) {
      return Refuse("nested deeper than " + std::to_string(MaxJsonDepth) + " levels");
    }
    open_.push_back(Put(std::move(empty)));
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }
  bool Refuse(const std::string& why) {
    if (fault.empty()) fault = why;
    return false;
  }

  // The containers still open, innermost last; a pointer stays valid while its
  // container is open, since values are only added to the innermost one.
  std::vector<json*> open_;
  json* slot_ = nullptr;
};

}  // namespace

json ReadStrictJson(const std::string& text) {
  // Read as UTF-8, a text in a wider encoding would seem to be full of NUL bytes.
  if (const std::string wide = toolbox::WideEncodingOf(text); !wide.empty()) {
    throw DocumentError("the text looks like " + wide + ": it must be UTF-8");
  }
  // The parser takes a NUL byte for the end of the text; JSON has no place for one.
  if (const size_t nul = text.find('\0'); nul != std::string::npos) {
    throw DocumentError("a NUL byte at byte " + std::to_string(nul + 1));
  }
  StrictBuilder builder;
  if (!json::sax_parse(text, &builder, json::input_format_t::json, true)) {
    if (!builder.fault.empty()) throw DocumentError(builder.fault);
    if (!builder.number.empty()) throw DocumentError(NumberBeyondRange(builder.number, Place(text, builder.stopped)));
    throw NotJsonError("not JSON at " + Place(text, builder.stopped) + ": " +
                       (builder.reason.empty() ? std::string("not a JSON text") : builder.reason));
  }
  return std::move(builder.root);
}

std::string JsonExcerpt(const json& value) {
  if (value.is_object()) return "an object";
  if (value.is_array()) return "an array";
  if (value.is_string()) return KeyExcerpt(value.get_ref<const std::string&>());
  return value.dump();
}

std::string KeyExcerpt(const std::string& key) {
  // dump() writes control characters as \u escapes, so the excerpt stays one line.
  const size_t at = CutPoint(key, ExcerptCharacters);
  return json(key.substr(0, at)).dump() + (at < key.size() ? "\xE2\x80\xA6" : "");
}

}  // namespace lumet
