// Builds the value of a JSON text from the parser's events, so that depth and
// repeated keys are checked as the text is read, before any value is kept.
#include "host/documents/json_reader.h"

#include <vector>

#include "host/documents/document.h"

namespace lumet {
namespace {

using nlohmann::json;

constexpr size_t ExcerptCharacters = 24;
constexpr size_t ParseMessageCharacters = 160;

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
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    // "[json.exception.parse_error.101] parse error at line 1, column 3: ...; last read: '...'"
    std::string message = error.what();
    const size_t tag = message.find("] ");
    if (tag != std::string::npos) message.erase(0, tag + 2);
    return Refuse("not JSON: " + Cut(message, ParseMessageCharacters));
  }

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
  // The parser takes a NUL byte for the end of the text; JSON has no place for one.
  if (const size_t nul = text.find('\0'); nul != std::string::npos) {
    throw DocumentError("a NUL byte at byte " + std::to_string(nul + 1));
  }
  StrictBuilder builder;
  if (!json::sax_parse(text, &builder, json::input_format_t::json, true)) {
    throw DocumentError(builder.fault.empty() ? std::string("not JSON") : builder.fault);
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
