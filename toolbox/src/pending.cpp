// Placeholder until the toolbox lands; its owner deletes this file.
#include "toolbox/types.h"
