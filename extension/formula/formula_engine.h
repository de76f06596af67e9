// The formula engine: compilation of a formula text to postfix code, its
// evaluation at a time t, and the scaling of a channel's value to converter units.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumet/service_table.h"
#include "toolbox/types.h"

// What CompileFormula answers: None, or the fault that stopped the compilation.
enum class CompileError : int16_t {
  None = 0,
  UnknownCharacter = 1,     // a character the language has no use for
  UnbalancedBracket = 2,    // a closing bracket of the wrong kind or none open, or one left open
  InvalidWordOrNumber = 3,  // a word that is no keyword, or a malformed number
  MissingOperand = 4,       // an operator, bracket or formula with nothing to work on, or tokens left over
  MissingArgument = 5,      // a function without its argument, or without both of its two
  TooManyTokens = 6,        // a 128th token
  TooManyConstants = 7,     // a 64th constant
  OutOfMemory = 8,          // the program's block could not be obtained
  UnknownToken = 9,         // a token the code generator has no rule for
};

// Compiles text into *program (created or resized through the given table's
// handle services; null after any failure). Answers 0, or a CompileError code 1
// to 9 with its 1-based position in *errorPosition. The only routine of the engine
// that calls the host.
int16_t CompileFormula(const HostServiceTable& services, ConstStr255Param text, uint16_t separators, Handle* program,
                       int16_t* errorPosition);

// The text that tells the user what compiler result `result` means (0: the
// formula compiles): string FaultDescriptionString(result) of stringList, the
// extension's string list ExtensionStringList as a loaded resource, read
// through the table's GetListString. Empty for a null list.
void DescribeCompileResult(const HostServiceTable& services, Handle stringList, int16_t result, Str255 text);

// A program's code copied out of its block: the bytes in order, and the same
// code read as opcode names with each constant's value ("const 2 t * sin").
struct CodeListing {
  std::vector<uint8_t> bytes;
  std::string text;
};
CodeListing ListCode(Handle program);

// The state of the program's random generator: the seed it was compiled with
// until an evaluation draws from it. Reading it changes nothing.
double ProgramSeed(Handle program);

// Runs the program at t; false (and 0.0) for a null program or a stack overflow.
bool EvaluateFormula(double t, Handle program, double* result);

// The same as EvaluateFormula at t = row * interval for every row from firstRow
// to firstRow + count - 1 in order, values[i] getting row firstRow + i's result
// (the answer is the same for every row). Works opcode by opcode over blocks of
// rows, falling back to row by row where that could change the order of draws.
bool EvaluateFormulaBlock(Handle program, double interval, int32_t firstRow, int32_t count, double* values);

// Evaluation results in converter units, values[i] going to out[i × stride]:
// -1e8 for every value when the evaluation failed, 2^31 for a NaN or infinite
// value, else (value - offset) × scale clamped to ±1e8. A block at a time, so
// the sampling loop pays one call per block rather than per value.
void ScaleFormulaValues(bool evaluated, const double* values, int32_t count, double scale, double offset, float* out,
                        int32_t stride);

// The program's value at t in converter units: EvaluateFormula, then the
// scaling of ScaleFormulaValues for that one value.
float ScaleFormulaOutput(double t, Handle program, double scale, double offset);
