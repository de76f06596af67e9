// The code generator: splits the token list at its loosest token and writes
// postfix code backwards into the program's code area. Each opcode's row says
// where its operands stand.
//
// Grammar that results from the priorities (loosest first), all binary
// operators left-associative:
//   sum     := sum (+|-) product | product
//   product := product (*|/) negated | negated
//   negated := - negated | power
//   power   := power ^ operand | operand
//   operand := constant | t | function (arguments) | (sum)
#include <array>
#include <cstring>

#include "extension/formula/compile_context.h"
#include "extension/formula/opcode_table.h"

namespace {

// Where an opcode's operands stand, as one byte per code: the generator looks
// it up for every token it emits.
enum class Rule : uint8_t {
  None,          // no opcode
  Literal,       // a constant: written with its value, no operands
  Operand,       // t: no operands
  Infix,         // left and right of it
  Prefix,        // after it; nothing there is a missing operand
  Argument,      // after it; nothing there is a missing argument
  ArgumentPair,  // after it, split by the first list separator
};

constexpr Rule RuleOf(const OpcodeInfo& row) {
  switch (row.syntax) {
    case Syntax::Operand:
      return row.operation == Operation::Literal ? Rule::Literal : Rule::Operand;
    case Syntax::Infix:
      return Rule::Infix;
    case Syntax::Prefix:
      return Rule::Prefix;
    case Syntax::Function:
      return row.arity == 2 ? Rule::ArgumentPair : Rule::Argument;
  }
  return Rule::None;
}

constexpr std::array<Rule, 256> CollectRules() {
  std::array<Rule, 256> rules{};
  for (const OpcodeInfo& row : OpcodeTable) rules[uint8_t(row.code)] = RuleOf(row);
  return rules;
}

constexpr std::array<Rule, 256> Rules = CollectRules();

void WriteByte(CompileContext& context, uint8_t byte) {
  context.remaining -= 1;
  context.code[context.remaining] = byte;
}

void WriteToken(CompileContext& context, const Token& token, Rule rule) {
  if (rule == Rule::Literal) {
    context.remaining -= LiteralBytes;
    std::memcpy(context.code + context.remaining, &context.constants[token.constantIndex], LiteralBytes);
  }
  WriteByte(context, uint8_t(token.kind));
}

// The token of lowest priority in first..last (the rightmost among equals),
// skipping emitted ones; 0 when none qualifies.
int ChooseSplit(const CompileContext& context, int first, int last) {
  int split = 0;
  int16_t lowest = EmittedPriority;
  for (int i = first; i <= last; ++i) {
    if (context.tokens[i].priority <= lowest && context.tokens[i].priority < EmittedPriority) {
      lowest = context.tokens[i].priority;
      split = i;
    }
  }
  return split;
}

// An infix operator at split: the right operand first, since the code is
// written backwards, then the left one.
void EmitInfixOperands(CompileContext& context, int first, int split, int last) {
  const Token& token = context.tokens[split];
  if (split == last) FailCompile(context, CompileError::MissingOperand);
  EmitCode(context, split + 1, last);
  *context.errorPosition = token.position;
  if (split == first) FailCompile(context, CompileError::MissingOperand);
  EmitCode(context, first, split - 1);
}

// A function of two arguments at split: the first list separator to its right,
// at any level, ends the first argument.
void EmitArgumentPair(CompileContext& context, int split, int last) {
  if (split == last) FailCompile(context, CompileError::MissingArgument);
  int separator = last + 1;
  for (int j = split + 1; j <= last; ++j) {
    if (context.tokens[j].kind == ListSeparatorKind) {
      separator = j;
      context.tokens[j].priority = EmittedPriority;
      *context.errorPosition = context.tokens[j].position;
      break;
    }
  }
  if (separator >= last) FailCompile(context, CompileError::MissingArgument);
  EmitCode(context, separator + 1, last);
  *context.errorPosition = context.tokens[separator].position;
  EmitCode(context, split + 1, separator);
}

}  // namespace

void EmitCode(CompileContext& context, int first, int last) {
  const int split = ChooseSplit(context, first, last);
  if (split == 0) FailCompile(context, CompileError::MissingOperand);
  Token& token = context.tokens[split];
  *context.errorPosition = token.position;
  // A separator chosen here belongs to no function of two arguments.
  if (token.kind == ListSeparatorKind) FailCompile(context, CompileError::MissingOperand);
  const Rule rule = token.kind >= 0 && token.kind <= 255 ? Rules[token.kind] : Rule::None;
  if (rule == Rule::None) FailCompile(context, CompileError::UnknownToken);

  WriteToken(context, token, rule);
  token.priority = EmittedPriority;
  switch (rule) {
    case Rule::Literal:
    case Rule::Operand:
      // Tokens left in the range are found unemitted once generation ends.
      return;
    case Rule::Infix:
      EmitInfixOperands(context, first, split, last);
      return;
    case Rule::ArgumentPair:
      EmitArgumentPair(context, split, last);
      return;
    case Rule::Prefix:
    case Rule::Argument:
      // Tokens left of the split are not this operator's.
      if (split == last) {
        FailCompile(context, rule == Rule::Prefix ? CompileError::MissingOperand : CompileError::MissingArgument);
      }
      EmitCode(context, split + 1, last);
      return;
    case Rule::None:
      return;
  }
}
