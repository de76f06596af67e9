// The strict JSON reader: depth, repeated keys, NUL bytes and trailing bytes
// refused in one short line; short excerpts of values for messages.
#include "host/documents/json_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "host/documents/document.h"

namespace {

using nlohmann::json;

// Puts `inner` inside `depth` arrays: Nested(2) gives "[[1]]". The brackets balance at any depth,
// so the depth limit is the one reason to refuse such a text.
std::string Nested(int depth, const std::string& inner = "1") {
  return std::string(size_t(depth), '[') + inner + std::string(size_t(depth), ']');
}

// The message of the DocumentError that reading `text` throws. An accepted text yields
// "(accepted)", which matches no expected message, so wrongly accepting a case fails its
// comparison. An exception of another type is not caught here and fails the test.
std::string Refusal(const std::string& text) {
  try {
    lumet::ReadStrictJson(text);
  } catch (const lumet::DocumentError& error) {
    return error.what();
  }
  return "(accepted)";
}

TEST(JsonReader, RefusesWhatAStrictReaderMustInOneShortLine) {
  // An object counts as a level too: one around Nested(64) makes 65. Byte and column positions
  // count from 1, and a broken literal is placed where it breaks: in {"a": nul} that is the brace
  // in column 10. Texts with a NUL pass their length, since a string built from the literal alone
  // would end at the NUL.
  const struct {
    std::string text;
    std::string message;  // the start of the message
  } cases[] = {
      {Nested(65), "nested deeper than 64 levels"},
      {Nested(100000), "nested deeper than 64 levels"},
      {"{\"a\":" + Nested(64) + "}", "nested deeper than 64 levels"},
      {std::string(100000, '['), "nested deeper than 64 levels"},
      {R"({"a": 1, "a": 1})", "the key \"a\" appears twice in one object"},
      {R"({"a": {"b": [], "b": {}}})", "the key \"b\" appears twice in one object"},
      {R"([{"x": 1}, {"x": 1, "x": 2}])", "the key \"x\" appears twice in one object"},
      {"{\"" + std::string(5000, 'k') + "\": 1, \"" + std::string(5000, 'k') + "\": 2}",
       "the key \"kkkkkkkkkkkkkkkkkkkkkkkk\"\xE2\x80\xA6 appears twice"},
      {std::string("{}\0garbage", 10), "a NUL byte at byte 3"},
      {std::string("{\"a\": \"\0\"}", 10), "a NUL byte at byte 8"},
      {"{} x", "not JSON at line 1, column 4: not a value; expected the end of the text"},
      {"{}{}", "not JSON at line 1, column 3: unexpected '{'; expected the end of the text"},
      {"", "not JSON at line 1, column 1: unexpected end of input; expected a value"},
      {"\"" + std::string(4 << 20, 'y') + "\\u00\"", "not JSON at line 1, column "},
      {"{\"a\": nul}", "not JSON at line 1, column 10: not a value"},
  };
  for (const auto& c : cases) {
    const std::string message = Refusal(c.text);
    // rfind from position 0 can match only at the start, so this is a prefix test: the end of a
    // message may vary, as with the column left open for the 4 MiB string.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.text.substr(0, 60) << ": " << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // The bound is in bytes and holds for the 5000-character keys and the 4 MiB string too, so a
    // message cannot repeat its input at length.
    EXPECT_LE(message.size(), 200u) << message.substr(0, 300);
  }
}

// JSON that no double holds, and texts in a wider encoding, are named as what
// they are: never "not JSON", never a NUL byte.
TEST(JsonReader, NumbersBeyondADoubleAndWideEncodingsAreNamedAsSuch) {
  // 3 << 20 is 3145728 digits, the count the message gives. The value is also beyond a double, but
  // the length is what gets reported.
  const std::string million(3 << 20, '7');
  const struct {
    // "[\0\0\0" also begins like little-endian UTF-16; the two further zero bytes make it UTF-32,
    // so the wider encoding has to win.
    std::string text;
    // A leading byte order mark takes no column: in the [2e308] case the number is at column 2.
    // The literals are split after \xB1 because a hex escape would take in the digit that follows.
    std::string message;
  } cases[] = {
      {"1e400",
       "the number 1e400 at line 1, column 1 is out of range: numbers here lie within \xC2\xB1"
       "1.8e308"},
      {"{\"a\":\n  [1, -1e400]}",
       "the number -1e400 at line 2, column 7 is out of range: numbers here lie within "
       "\xC2\xB1"
       "1.8e308"},
      {"\xEF\xBB\xBF[2e308]",
       "the number 2e308 at line 1, column 2 is out of range: numbers here lie within "
       "\xC2\xB1"
       "1.8e308"},
      {"{\"x\": " + million + "}",
       "the number at line 1, column 7 is too long: 3145728 characters (777777777777777777777777\xE2\x80\xA6)"},
      {std::string("{\0\"\0a\0\"\0", 8), "the text looks like UTF-16 (little-endian): it must be UTF-8"},
      {std::string("\xFF\xFE{\0}\0", 6), "the text looks like UTF-16 (little-endian): it must be UTF-8"},
      {std::string("\0{\0}", 4), "the text looks like UTF-16 (big-endian): it must be UTF-8"},
      {std::string("\xFE\xFF\0[\0]", 6), "the text looks like UTF-16 (big-endian): it must be UTF-8"},
      {std::string("[\0\0\0]\0\0\0", 8), "the text looks like UTF-32 (little-endian): it must be UTF-8"},
      {std::string("\0\0\xFE\xFF\0\0\0[", 8), "the text looks like UTF-32 (big-endian): it must be UTF-8"},
  };
  // Whole messages are compared here, not just their starts.
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.text), c.message) << c.text.substr(0, 40);
  // Large numbers that a double holds are read.
  EXPECT_EQ(lumet::ReadStrictJson("[1e308, 123456789012345678901234567890]")[1], 1.2345678901234568e29);
}

TEST(JsonReader, AcceptsTheDepthLimitWhiteSpaceAfterTheValueAndALeadingByteOrderMark) {
  // The deepest nesting accepted; the refusals above begin at 65.
  EXPECT_EQ(lumet::ReadStrictJson(Nested(64)), json::parse(Nested(64)));
  EXPECT_EQ(lumet::ReadStrictJson("{\"a\": [1, {\"b\": null}]} \n\t\r\n"), json::parse(R"({"a": [1, {"b": null}]})"));
  EXPECT_EQ(lumet::ReadStrictJson("\xEF\xBB\xBF{\"a\": 1}"), json::parse(R"({"a": 1})"));
  // The same key in different objects is no repetition.
  EXPECT_EQ(lumet::ReadStrictJson(R"({"a": {"a": 1}, "b": [{"a": 2}, {"a": 3}]})")["b"][1]["a"], 3);
}

TEST(JsonReader, ExcerptsAreShortAndOneLine) {
  // The limit is 24 characters: exactly 24 come back whole, and a longer string gets an ellipsis
  // after its closing quote. Control characters are escaped, which keeps the excerpt on one line.
  // Arrays and objects are only named, whatever they hold.
  const struct {
    json value;
    std::string excerpt;
  } cases[] = {
      {json("short"), "\"short\""},
      {json(std::string(24, 'x')), "\"xxxxxxxxxxxxxxxxxxxxxxxx\""},
      {json(std::string(4 << 20, 'x')), "\"xxxxxxxxxxxxxxxxxxxxxxxx\"\xE2\x80\xA6"},
      {json("line\nbreak\x1b"), "\"line\\nbreak\\u001b\""},
      {json(7), "7"},
      {json(-1.5), "-1.5"},
      {json(true), "true"},
      {json(nullptr), "null"},
      {json::parse("[[[[1]]]]"), "an array"},
      {json::parse(R"({"a": {"b": 1}})"), "an object"},
  };
  for (const auto& c : cases) EXPECT_EQ(lumet::JsonExcerpt(c.value), c.excerpt) << c.value.dump().substr(0, 40);
  // 24 characters of two bytes each, never a character cut in two.
  std::string pis;
  // 30 characters in 60 bytes. A limit counted in bytes would keep 12 of them, not the 24 (48
  // bytes) expected below.
  for (int i = 0; i < 30; ++i) pis += "\xCF\x80";
  EXPECT_EQ(lumet::KeyExcerpt(pis), "\"" + pis.substr(0, 48) + "\"\xE2\x80\xA6");
}

}  // namespace
