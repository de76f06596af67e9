// The platform's tick clock (1/60 second since start-up) as the sampling run reads it.
#pragma once

#include <cstdint>

#if __has_include("toolbox/clock.h")
#include "toolbox/clock.h"
#else
uint32_t TickCount();
#endif
