// Placeholders until the formula engine lands; its owner deletes this file.
#include "formula/formula_engine.h"

int16_t CompileFormula(ConstStr255Param, uint16_t, Handle*, int16_t* errorPosition) { *errorPosition = 1; return 9; }
bool EvaluateFormula(double, Handle, double* result) { *result = 0.0; return false; }
float ScaleChannelOutput(double, const ChannelSettings&) { return -1e8f; }
