// The platform's conversions between numbers and their decimal text in
// length-prefixed strings.
#pragma once

#include "toolbox/types.h"

// The decimal text of the number, a minus sign first when negative.
void NumToString(int32_t number, Str255 out);

// The number written in the text: an optional sign, then decimal digits; reading
// stops at the first other character, and the value wraps modulo 2^32 as the
// platform's does. An empty text gives 0.
void StringToNum(ConstStr255Param text, int32_t* number);
