// The tokens of a resource source: words, integers, strings (already in Mac OS
// Roman), four-character type codes and punctuation, each with its position.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rezc {

// A fault in the source at a 1-based line and column (columns count characters).
struct SourceError : std::runtime_error {
  SourceError(int line, int column, const std::string& message)
      : std::runtime_error(message), line(line), column(column) {}
  int line;
  int column;
};

enum class TokenKind { Word, Integer, String, TypeCode, Punct, End };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;   // the word, the punctuation character, or the converted string / type code bytes
  int64_t value = 0;  // for integers
  int line = 1;
  int column = 1;
};

// Splits UTF-8 source into tokens. Comments run from // to the end of the line
// or between /* and */. Strings take the escapes \" \\ \n \r \t and \xHH (one
// Mac OS Roman byte); any other character of a string must exist in Mac OS Roman.
std::vector<Token> Tokenize(std::string_view source);

}  // namespace rezc
