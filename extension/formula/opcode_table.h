// The formula language's opcodes, one row each. Everything that knows an
// opcode draws on this table: the Opcode enumeration and its names, the
// scanner's keywords and operator symbols, the code generator's rules for
// finding operands, the stack effects, the disassembly, and the scalar routine
// both evaluators apply. Adding a function is adding one row.
//
// A program's code is one byte per opcode in postfix order; a Literal opcode
// is followed by its 8-byte double. Token kinds of the scanner are the same
// values, so codes stay below ListSeparatorKind.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "extension/formula/evaluator_math.h"

// Base priorities of the tokens, loosest first; the scanner adds the bracket
// level, which grows in steps larger than this whole span.
constexpr int16_t SeparatorPriority = 0;
constexpr int16_t SumPriority = 1;       // + and binary -
constexpr int16_t ProductPriority = 2;   // * and /
constexpr int16_t NegationPriority = 3;  // unary -
constexpr int16_t PowerPriority = 4;     // ^
constexpr int16_t OperandPriority = 5;   // constants, t and function keywords

// Token kind of the list separator; it emits no code.
constexpr int16_t ListSeparatorKind = 100;

// Values the evaluators' operand stack holds at most.
constexpr int StackCapacity = 50;

// Bytes of the double that follows a Literal opcode.
constexpr int LiteralBytes = 8;

// How a token stands in the text, which tells the code generator where its
// operands are.
enum class Syntax : uint8_t {
  Operand,   // a constant or t
  Infix,     // a op b, left-associative
  Prefix,    // op x, no brackets needed (a missing x is a missing operand)
  Function,  // keyword(x) or keyword(a, b) (a missing x is a missing argument)
};

// What the evaluators do with the opcode, and so the form of its routine.
enum class Operation : uint8_t {
  Literal,   // pushes the double that follows the opcode
  Variable,  // pushes t
  Unary,     // x -> routine(x)
  Binary,    // a b -> routine(a, b), a the left operand below b
  Draw,      // x -> routine(x, seed), advancing the program's generator
};

using UnaryRoutine = double (*)(double);
using BinaryRoutine = double (*)(double, double);
using DrawRoutine = double (*)(double, double&);
using StateDrawRoutine = double (*)(double, uint32_t&);

// The table. Columns: enumerator, code, name in disassemblies, syntax, base
// priority, operation, scalar routine (from formula_math; none for the two
// pushes, both forms for a draw), then the spellings: the keywords that name a
// function (the first being its name) or the symbol of an operator.
// clang-format off
#define WAVELORE_FORMULA_OPCODES(ROW)                                                                          \
  ROW(Constant,   1,  "const",    Operand,  OperandPriority,  Literal,  nullptr)                               \
  ROW(Time,       2,  "t",        Operand,  OperandPriority,  Variable, nullptr,            "t")               \
  ROW(Add,        10, "+",        Infix,    SumPriority,      Binary,   Add,                "+")               \
  ROW(Subtract,   11, "-",        Infix,    SumPriority,      Binary,   Subtract,           "-")               \
  ROW(Multiply,   12, "*",        Infix,    ProductPriority,  Binary,   Multiply,           "*")               \
  ROW(Divide,     13, "/",        Infix,    ProductPriority,  Binary,   Divide,             "/")               \
  ROW(Power,      14, "^",        Infix,    PowerPriority,    Binary,   Power,              "^")               \
  ROW(Exp,        20, "exp",      Function, OperandPriority,  Unary,    CallMath<::exp>,    "exp")             \
  ROW(Ln,         21, "ln",       Function, OperandPriority,  Unary,    CallMath<::log>,    "ln")              \
  ROW(Sin,        22, "sin",      Function, OperandPriority,  Unary,    CallMath<::sin>,    "sin")             \
  ROW(Cos,        23, "cos",      Function, OperandPriority,  Unary,    CallMath<::cos>,    "cos")             \
  ROW(Tan,        24, "tan",      Function, OperandPriority,  Unary,    CallMath<::tan>,    "tan")             \
  ROW(Abs,        25, "abs",      Function, OperandPriority,  Unary,    Abs,                "abs")             \
  ROW(Sqrt,       26, "sqrt",     Function, OperandPriority,  Unary,    SignedSqrt,         "sqrt")            \
  ROW(Atan,       27, "atan",     Function, OperandPriority,  Unary,    CallMath<::atan>,   "atan")            \
  ROW(Asin,       28, "asin",     Function, OperandPriority,  Unary,    CallMath<::asin>,   "asin")            \
  ROW(Acos,       29, "acos",     Function, OperandPriority,  Unary,    CallMath<::acos>,   "acos")            \
  ROW(Int,        30, "int",      Function, OperandPriority,  Unary,    Int,                "int")             \
  ROW(Sign,       31, "sign",     Function, OperandPriority,  Unary,    Sign,               "sign")            \
  ROW(Triangle,   32, "triangle", Function, OperandPriority,  Unary,    Triangle,           "triangle", "tri") \
  ROW(Negate,     33, "neg",      Prefix,   NegationPriority, Unary,    Negate,             "-")               \
  ROW(Noise,      34, "noise",    Function, OperandPriority,  Draw,     NoiseForms,         "noise")           \
  ROW(WhiteNoise, 35, "wnoise",   Function, OperandPriority,  Draw,     WhiteNoiseForms,    "wnoise")          \
  ROW(Log,        40, "log",      Function, OperandPriority,  Unary,    CallMath<::log10>,  "log")             \
  ROW(Cosh,       41, "cosh",     Function, OperandPriority,  Unary,    CallMath<::cosh>,   "cosh")            \
  ROW(Sinh,       42, "sinh",     Function, OperandPriority,  Unary,    CallMath<::sinh>,   "sinh")            \
  ROW(Tanh,       43, "tanh",     Function, OperandPriority,  Unary,    CallMath<::tanh>,   "tanh")            \
  ROW(Acosh,      44, "acosh",    Function, OperandPriority,  Unary,    CallMath<::acosh>,  "acosh")           \
  ROW(Asinh,      45, "asinh",    Function, OperandPriority,  Unary,    CallMath<::asinh>,  "asinh")           \
  ROW(Atanh,      46, "atanh",    Function, OperandPriority,  Unary,    CallMath<::atanh>,  "atanh")           \
  ROW(Erf,        47, "erf",      Function, OperandPriority,  Unary,    CallMath<::erf>,    "erf")             \
  ROW(Gamma,      48, "gamma",    Function, OperandPriority,  Unary,    Gamma,              "gamma")           \
  ROW(Pulse,      60, "pulse",    Function, OperandPriority,  Binary,   Pulse,              "pulse")           \
  ROW(Mod,        61, "mod",      Function, OperandPriority,  Binary,   Mod,                "mod")
// clang-format on

enum class Opcode : uint8_t {
#define WAVELORE_OPCODE_ENUMERATOR(name, code, ...) name = code,
  WAVELORE_FORMULA_OPCODES(WAVELORE_OPCODE_ENUMERATOR)
#undef WAVELORE_OPCODE_ENUMERATOR
};

// One row of the table as the program sees it.
struct OpcodeInfo {
  Opcode code;
  const char* name;
  Syntax syntax;
  int16_t basePriority;
  Operation operation;
  int arity;                             // values taken from the stack
  int stackEffect;                       // change of the stack's depth: 1 - arity
  int operandBytes;                      // code bytes after the opcode
  std::array<const char*, 2> spellings;  // unused entries are null
  UnaryRoutine unary;                    // the routine matching operation; the others are null
  BinaryRoutine binary;
  DrawRoutine draw;            // on the program's seed
  StateDrawRoutine stateDraw;  // the same on the generator's integer state
  int routineForm;             // which of the three holds the routine: 0 none, 1 unary, 2 binary, 3 draw
};

namespace opcode_table_detail {

constexpr int ArityOf(Operation operation) {
  switch (operation) {
    case Operation::Literal:
    case Operation::Variable:
      return 0;
    case Operation::Binary:
      return 2;
    default:
      return 1;
  }
}

template <typename Routine>
constexpr OpcodeInfo MakeRow(Opcode code, const char* name, Syntax syntax, int16_t priority, Operation operation,
                             Routine routine, std::array<const char*, 2> spellings) {
  OpcodeInfo row{code,
                 name,
                 syntax,
                 priority,
                 operation,
                 ArityOf(operation),
                 1 - ArityOf(operation),
                 operation == Operation::Literal ? LiteralBytes : 0,
                 spellings,
                 nullptr,
                 nullptr,
                 nullptr,
                 nullptr,
                 0};
  // The form is recorded by type, so the consistency check below never compares
  // function addresses, which a sanitizing compiler refuses in a constant expression.
  if constexpr (std::is_same_v<Routine, std::nullptr_t>) {
    row.routineForm = 0;
  } else if constexpr (std::is_convertible_v<Routine, UnaryRoutine>) {
    row.unary = routine;
    row.routineForm = 1;
  } else if constexpr (std::is_convertible_v<Routine, BinaryRoutine>) {
    row.binary = routine;
    row.routineForm = 2;
  } else if constexpr (std::is_same_v<Routine, formula_math::DrawForms>) {
    row.draw = routine.seeded;
    row.stateDraw = routine.fromState;
    row.routineForm = 3;
  }
  return row;
}

using namespace formula_math;

inline constexpr OpcodeInfo OpcodeTable[] = {
#define WAVELORE_OPCODE_ROW(name, code, text, syntax, priority, operation, routine, ...) \
  MakeRow(Opcode::name, text, Syntax::syntax, priority, Operation::operation, routine, {__VA_ARGS__}),
    WAVELORE_FORMULA_OPCODES(WAVELORE_OPCODE_ROW)
#undef WAVELORE_OPCODE_ROW
};

constexpr std::array<int8_t, 256> IndexByCode() {
  std::array<int8_t, 256> index{};
  for (int8_t& entry : index) entry = -1;
  for (int i = 0; i < int(std::size(OpcodeTable)); ++i) index[uint8_t(OpcodeTable[i].code)] = int8_t(i);
  return index;
}

inline constexpr std::array<int8_t, 256> RowIndex = IndexByCode();

constexpr bool SameText(const char* a, const char* b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}

// What a new row must get right: a code of its own below the list separator's
// kind, a routine of the operation's form, the operand count its syntax implies,
// and spellings no other row uses (a function's first spelling is its name).
constexpr bool RowsAreConsistent() {
  for (int i = 0; i < int(std::size(OpcodeTable)); ++i) {
    const OpcodeInfo& row = OpcodeTable[i];
    if (int(row.code) == 0 || int(row.code) >= ListSeparatorKind) return false;
    if (RowIndex[uint8_t(row.code)] != i) return false;
    switch (row.operation) {
      case Operation::Literal:
      case Operation::Variable:
        if (row.routineForm != 0) return false;
        break;
      case Operation::Unary:
        if (row.routineForm != 1) return false;
        break;
      case Operation::Binary:
        if (row.routineForm != 2) return false;
        break;
      case Operation::Draw:
        if (row.routineForm != 3) return false;
        break;
    }
    switch (row.syntax) {
      case Syntax::Operand:
        if (row.arity != 0) return false;
        break;
      case Syntax::Infix:
        if (row.arity != 2 || !row.spellings[0] || row.spellings[0][0] == 0 || row.spellings[0][1] != 0) return false;
        break;
      case Syntax::Prefix:
        if (row.arity != 1 || !row.spellings[0] || row.spellings[0][0] == 0 || row.spellings[0][1] != 0) return false;
        break;
      case Syntax::Function:
        if (row.arity == 0 || !row.spellings[0] || !SameText(row.spellings[0], row.name)) return false;
        break;
    }
    for (int j = 0; j < i; ++j) {
      for (const char* mine : row.spellings) {
        for (const char* theirs : OpcodeTable[j].spellings) {
          // An infix and a prefix operator may share a symbol, as - does.
          const bool sharedSymbol = (row.syntax == Syntax::Prefix) != (OpcodeTable[j].syntax == Syntax::Prefix) &&
                                    (row.syntax == Syntax::Infix || OpcodeTable[j].syntax == Syntax::Infix);
          if (mine && theirs && SameText(mine, theirs) && !sharedSymbol) return false;
        }
      }
    }
  }
  return true;
}

static_assert(RowsAreConsistent(), "a row of the opcode table contradicts itself or another row");

}  // namespace opcode_table_detail

// Every row, in the order of the list above.
using opcode_table_detail::OpcodeTable;

// The row of a code byte, or null for a byte that is no opcode.
constexpr const OpcodeInfo* FindOpcode(uint8_t code) {
  const int8_t index = opcode_table_detail::RowIndex[code];
  return index < 0 ? nullptr : &OpcodeTable[index];
}

// The row of an opcode.
constexpr const OpcodeInfo& InfoOf(Opcode code) { return OpcodeTable[opcode_table_detail::RowIndex[uint8_t(code)]]; }

// The opcode's name as a disassembly shows it ("const", "t", "+", "sin", ...),
// or null for a byte that is no opcode.
constexpr const char* OpcodeName(uint8_t code) {
  const OpcodeInfo* row = FindOpcode(code);
  return row ? row->name : nullptr;
}
