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
#include <cstring>

#include "extension/formula/compile_context.h"
#include "extension/formula/opcode_table.h"

namespace {

void WriteByte(CompileContext& context, uint8_t byte) {
  context.remaining -= 1;
  context.code[context.remaining] = byte;
}

void WriteToken(CompileContext& context, const Token& token, const OpcodeInfo& row) {
  if (row.operation == Operation::Literal) {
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

// The row of a token's kind, or null for a kind that is no opcode.
const OpcodeInfo* RowOf(const Token& token) {
  return token.kind >= 0 && token.kind <= 255 ? FindOpcode(uint8_t(token.kind)) : nullptr;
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
  const OpcodeInfo* row = RowOf(token);
  if (row == nullptr) FailCompile(context, CompileError::UnknownToken);

  WriteToken(context, token, *row);
  token.priority = EmittedPriority;
  switch (row->syntax) {
    case Syntax::Operand:
      // Tokens left in the range are found unemitted once generation ends.
      return;
    case Syntax::Infix:
      EmitInfixOperands(context, first, split, last);
      return;
    case Syntax::Prefix:
    case Syntax::Function:
      if (row->arity == 2) {
        EmitArgumentPair(context, split, last);
      } else if (split < last) {
        // Tokens left of the split are not this operator's.
        EmitCode(context, split + 1, last);
      } else {
        FailCompile(context,
                    row->syntax == Syntax::Prefix ? CompileError::MissingOperand : CompileError::MissingArgument);
      }
      return;
  }
}
