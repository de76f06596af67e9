// The scanner: turns a formula text into the token list and constant table,
// or fails with an error code at the position of the token at fault.
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "extension/formula/compile_context.h"
#include "extension/formula/opcode_table.h"
#include "toolbox/mac_roman.h"

namespace {

constexpr double EulerNumber = 2.718281828459045;
constexpr double Pi = 3.141592653589793;

// A word that names an opcode: t or a function.
struct Keyword {
  const char* word;
  uint8_t length;
  Opcode code;
};

constexpr bool IsWordSyntax(Syntax syntax) { return syntax == Syntax::Operand || syntax == Syntax::Function; }

constexpr int CountKeywords() {
  int count = 0;
  for (const OpcodeInfo& row : OpcodeTable) {
    for (const char* spelling : row.spellings) count += spelling && IsWordSyntax(row.syntax) ? 1 : 0;
  }
  return count;
}

constexpr std::array<Keyword, CountKeywords()> CollectKeywords() {
  std::array<Keyword, CountKeywords()> keywords{};
  int next = 0;
  for (const OpcodeInfo& row : OpcodeTable) {
    for (const char* spelling : row.spellings) {
      if (!spelling || !IsWordSyntax(row.syntax)) continue;
      uint8_t length = 0;
      while (spelling[length] != 0) ++length;
      keywords[next++] = {spelling, length, row.code};
    }
  }
  return keywords;
}

constexpr std::array<Keyword, CountKeywords()> Keywords = CollectKeywords();

// Words that stand for a constant.
struct NamedConstant {
  const char* word;
  double value;
};

constexpr NamedConstant NamedConstants[] = {{"e", EulerNumber}};

// For each character, the index in OpcodeTable of the operator of that symbol
// with the given syntax, or -1.
constexpr std::array<int8_t, 256> RowsBySymbol(Syntax syntax) {
  std::array<int8_t, 256> rows{};
  for (int8_t& row : rows) row = -1;
  for (int i = 0; i < int(std::size(OpcodeTable)); ++i) {
    if (OpcodeTable[i].syntax == syntax) rows[uint8_t(OpcodeTable[i].spellings[0][0])] = int8_t(i);
  }
  return rows;
}

constexpr std::array<int8_t, 256> InfixRows = RowsBySymbol(Syntax::Infix);
constexpr std::array<int8_t, 256> PrefixRows = RowsBySymbol(Syntax::Prefix);

constexpr int CountSymbols() {
  int count = 0;
  for (int ch = 0; ch < 256; ++ch) count += InfixRows[ch] >= 0 || PrefixRows[ch] >= 0 ? 1 : 0;
  return count;
}

// The operators' symbols, each once.
constexpr std::array<uint8_t, CountSymbols()> CollectSymbols() {
  std::array<uint8_t, CountSymbols()> symbols{};
  int next = 0;
  for (int ch = 0; ch < 256; ++ch) {
    if (InfixRows[ch] >= 0 || PrefixRows[ch] >= 0) symbols[next++] = uint8_t(ch);
  }
  return symbols;
}

constexpr std::array<uint8_t, CountSymbols()> OperatorSymbols = CollectSymbols();

// The scan's own sets and bracket stack, besides the context.
struct ScanState {
  CharSet operators;
  CharSet whitespace;
  CharSet separator;
  Str255 word;      // length-prefixed, folded to lower case
  Str255 brackets;  // open brackets in order, innermost last
};

uint8_t CharAt(const CompileContext& context, int position) { return context.text[position]; }

bool IsAsciiLetter(uint8_t ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
bool IsAsciiLetterOrDigit(uint8_t ch) { return IsAsciiLetter(ch) || (ch >= '0' && ch <= '9'); }

// Length-prefixed comparison: equal lengths and equal characters.
bool WordEquals(const Str255 word, const char* keyword, size_t length) {
  return word[0] == length && std::memcmp(word + 1, keyword, length) == 0;
}

Token& AddToken(CompileContext& context) {
  context.tokenCount += 1;
  if (context.tokenCount > MaxTokens) FailCompile(context, CompileError::TooManyTokens);
  return context.tokens[context.tokenCount];
}

// A token of an opcode without operand bytes, standing at position; the scan
// moves on by advance.
void PushToken(CompileContext& context, const OpcodeInfo& row, int16_t position, int16_t advance) {
  Token& token = AddToken(context);
  context.codeLength += 1;
  token.kind = int16_t(row.code);
  token.priority = int16_t(row.basePriority + context.level);
  token.position = position;
  context.scanPos = int16_t(context.scanPos + advance);
}

Token& AddConstantToken(CompileContext& context, int16_t position) {
  Token& token = AddToken(context);
  token.kind = int16_t(Opcode::Constant);
  token.priority = int16_t(context.level + InfoOf(Opcode::Constant).basePriority);
  token.position = position;
  return token;
}

void StoreConstant(CompileContext& context, Token& token, double value) {
  context.constantCount += 1;
  if (context.constantCount > MaxConstants) FailCompile(context, CompileError::TooManyConstants);
  context.constants[context.constantCount] = value;
  token.constantIndex = context.constantCount;
  context.codeLength += 1 + LiteralBytes;
}

void PushConstant(CompileContext& context, int16_t position, double value) {
  Token& token = AddConstantToken(context, position);
  StoreConstant(context, token, value);
}

bool IsDigitAt(const CompileContext& context, int position) {
  return position <= context.textLength && context.digits.Contains(CharAt(context, position));
}

// Reads a number literal at scanPos. The value is built step by step in double
// precision exactly as written here, which fixes the constants' bits.
void ReadNumber(CompileContext& context) {
  Token& token = AddConstantToken(context, context.scanPos);
  const uint8_t decimalSeparator = context.separators[1];

  double value = 0.0;
  while (IsDigitAt(context, context.scanPos)) {
    value = (value * 10.0 + CharAt(context, context.scanPos)) - 48.0;
    context.scanPos += 1;
  }
  if (context.scanPos <= context.textLength && CharAt(context, context.scanPos) == decimalSeparator) {
    context.scanPos += 1;
    double step = 0.1;
    while (IsDigitAt(context, context.scanPos)) {
      value = (double(CharAt(context, context.scanPos) - 48) * step) + value;
      step = step * 0.1;
      context.scanPos += 1;
    }
  }
  if (context.scanPos <= context.textLength && !context.terminators.Contains(CharAt(context, context.scanPos))) {
    uint8_t letter = CharAt(context, context.scanPos);
    if (letter != 'E' && letter != 'e') FailCompile(context, CompileError::InvalidWordOrNumber);
    context.scanPos += 1;
    bool negative = false;
    if (context.scanPos <= context.textLength) {
      uint8_t sign = CharAt(context, context.scanPos);
      if (sign == '-' || sign == '+') {
        negative = sign == '-';
        context.scanPos += 1;
      }
    }
    if (!IsDigitAt(context, context.scanPos)) FailCompile(context, CompileError::InvalidWordOrNumber);
    double exponent = 0.0;
    while (IsDigitAt(context, context.scanPos)) {
      exponent = (exponent * 10.0 + CharAt(context, context.scanPos)) - 48.0;
      context.scanPos += 1;
    }
    if (context.scanPos <= context.textLength && CharAt(context, context.scanPos) == decimalSeparator) {
      FailCompile(context, CompileError::InvalidWordOrNumber);
    }
    // One rounded step per unit of the exponent. Once the value is 0 or
    // infinite further steps leave it alone, so the loop may stop there.
    for (double step = 0.0; step < exponent && value != 0.0 && !std::isinf(value); step += 1.0) {
      value = negative ? value / 10.0 : value * 10.0;
    }
  }
  StoreConstant(context, token, value);
}

// Reads the word starting at scanPos, folded to lower case, and pushes what it names.
void ReadWord(CompileContext& context, ScanState& state) {
  const int16_t start = context.scanPos;
  uint8_t length = 0;
  while (context.scanPos <= context.textLength && IsAsciiLetterOrDigit(CharAt(context, context.scanPos))) {
    uint8_t ch = CharAt(context, context.scanPos);
    if (ch >= 'A' && ch <= 'Z') ch = uint8_t(ch - 'A' + 'a');
    state.word[++length] = ch;
    context.scanPos += 1;
  }
  state.word[0] = length;
  for (const Keyword& keyword : Keywords) {
    if (!WordEquals(state.word, keyword.word, keyword.length)) continue;
    PushToken(context, InfoOf(keyword.code), start, 0);
    return;
  }
  for (const NamedConstant& constant : NamedConstants) {
    if (!WordEquals(state.word, constant.word, std::strlen(constant.word))) continue;
    PushConstant(context, start, constant.value);
    return;
  }
  FailCompile(context, CompileError::InvalidWordOrNumber);
}

uint8_t PartnerOf(uint8_t closing) {
  switch (closing) {
    case ')':
      return '(';
    case ']':
      return '[';
    default:
      return '{';
  }
}

// Nothing stands inside the bracket (or before it) at the current level.
bool NothingAtLevel(const CompileContext& context) {
  return context.tokenCount == 0 || context.tokens[context.tokenCount].priority < context.level;
}

// The operator ch stands for, or null: its prefix form at the start of the
// text, after an opening bracket or after a list separator (where there is no
// left operand), else its infix form; a symbol with one form only always has it.
const OpcodeInfo* OperatorFor(const CompileContext& context, uint8_t ch) {
  const int prefix = PrefixRows[ch];
  const int infix = InfixRows[ch];
  if (prefix >= 0 &&
      (infix < 0 || NothingAtLevel(context) || context.tokens[context.tokenCount].kind == ListSeparatorKind)) {
    return &OpcodeTable[prefix];
  }
  return infix >= 0 ? &OpcodeTable[infix] : nullptr;
}

void CloseBracket(CompileContext& context, ScanState& state, uint8_t ch) {
  if (NothingAtLevel(context)) FailCompile(context, CompileError::MissingOperand);
  uint8_t open = state.brackets[0];
  if (open == 0 || state.brackets[open] != PartnerOf(ch)) FailCompile(context, CompileError::UnbalancedBracket);
  context.level = int16_t(context.level - BracketLevelStep);
  if (context.level < 0) FailCompile(context, CompileError::UnbalancedBracket);
  state.brackets[0] = uint8_t(open - 1);
  context.scanPos += 1;
}

void PrepareScan(CompileContext& context, ScanState& state) {
  state.operators.Clear();
  for (uint8_t ch : OperatorSymbols) state.operators.Insert(ch);
  for (uint8_t ch : {')', ']', '}'}) state.operators.Insert(ch);
  context.digits.Clear();
  context.digits.InsertRange('0', '9');
  state.whitespace.Clear();
  for (uint8_t ch : {uint8_t(' '), NoBreakSpace, uint8_t('_'), uint8_t('\t'), uint8_t('\r')})
    state.whitespace.Insert(ch);

  *context.errorPosition = 0;
  context.error = CompileError::None;
  for (int i = 1; i <= MaxTokens; ++i) context.tokens[i].priority = 0;
  context.tokenCount = 0;
  context.codeLength = 0;
  context.constantCount = 0;

  state.separator.Clear();
  state.separator.Insert(context.separators[0]);
  CharSet::Union(state.operators, state.whitespace, context.terminators);
  CharSet::Union(context.terminators, state.separator, context.terminators);
  state.brackets[0] = 0;
}

}  // namespace

void ScanFormula(CompileContext& context) {
  ScanState state;
  PrepareScan(context, state);

  context.textLength = context.text ? context.text[0] : 0;
  context.scanPos = 1;
  while (context.scanPos <= context.textLength && state.whitespace.Contains(CharAt(context, context.scanPos))) {
    context.scanPos += 1;
  }
  context.level = OutermostLevel;

  const uint8_t listSeparator = context.separators[0];
  const uint8_t decimalSeparator = context.separators[1];
  while (context.scanPos <= context.textLength) {
    *context.errorPosition = context.scanPos;
    const uint8_t ch = CharAt(context, context.scanPos);
    if (context.digits.Contains(ch)) {
      ReadNumber(context);
    } else if (IsAsciiLetter(ch)) {
      ReadWord(context, state);
    } else if (ch == '(' || ch == '[' || ch == '{') {
      context.level = int16_t(context.level + BracketLevelStep);
      state.brackets[0] = uint8_t(state.brackets[0] + 1);
      state.brackets[state.brackets[0]] = ch;
      context.scanPos += 1;
    } else if (ch == ')' || ch == ']' || ch == '}') {
      CloseBracket(context, state, ch);
    } else if (const OpcodeInfo* row = OperatorFor(context, ch)) {
      PushToken(context, *row, context.scanPos, 1);
    } else if (ch == PiCharacter || ch == ProductCharacter) {
      PushConstant(context, context.scanPos, Pi);
      context.scanPos += 1;
    } else if (ch == decimalSeparator) {
      ReadNumber(context);
    } else if (ch == listSeparator) {
      Token& token = AddToken(context);
      token.kind = ListSeparatorKind;
      token.priority = int16_t(SeparatorPriority + context.level);
      token.position = context.scanPos;
      context.scanPos += 1;
    } else if (state.whitespace.Contains(ch)) {
      context.scanPos += 1;
    } else {
      FailCompile(context, CompileError::UnknownCharacter);
    }
  }
  if (context.level != OutermostLevel) FailCompile(context, CompileError::UnbalancedBracket);
}
