// The platform's Resource Manager and number text operations that the support
// routines use, from the toolbox.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

#if __has_include("toolbox/resources.h") && __has_include("toolbox/text_utils.h")
#include "toolbox/resources.h"
#include "toolbox/text_utils.h"
#else
// The toolbox's headers are not in this tree yet; these are the operations they
// provide, declared with their names and signatures. They are weak until the
// toolbox defines them, so the bundle links meanwhile.
[[gnu::weak]] void GetIndString(StringPtr out, int16_t resourceId, int16_t index);
[[gnu::weak]] Handle Get1Resource(ResType type, int16_t id);
[[gnu::weak]] void DetachResource(Handle resource);
[[gnu::weak]] void NumToString(int32_t number, StringPtr out);
#endif
