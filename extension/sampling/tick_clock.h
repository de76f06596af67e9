// The platform's tick clock (1/60 second since start-up) as the sampling run reads it.
#pragma once

#include "toolbox/clock.h"
