// Placeholder substitution in length-prefixed texts: ^0 to ^9 replaced by
// parameters, the result cut to 255 characters.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

namespace lumet {

// Replaces every ^n with n < count by params[n], in one pass from the left:
// inserted text is not searched again, and ^n with n >= count stays as it is.
// A count below 0 counts as 0, above 10 as 10.
void SubstituteParameters(StringPtr text, int count, const Str255* params);

}  // namespace lumet
