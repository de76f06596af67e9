// Length-prefixed texts (a length byte, then that many Mac Roman bytes) and the
// strings the toolbox keeps them in.
#pragma once

#include <cstddef>
#include <string>

#include "toolbox/types.h"

// The characters of a length-prefixed text; empty for null.
std::string FromPascal(ConstStr255Param text);

// Writes text as a length-prefixed text into a buffer of `capacity` bytes, the
// length byte included: the text is cut to capacity - 1 characters, and never to
// more than 255. A null buffer or a capacity of 0 is left alone.
void ToPascal(const std::string& text, StringPtr out, size_t capacity = 256);
