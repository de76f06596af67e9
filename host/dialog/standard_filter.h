// The host's standard filter for dialogs, the answer to GetHostValue(201):
// the platform's filter, in which Return and Enter hit item 1 (OK) and Escape
// and command-period hit item 2 (Cancel), each flashing its button.
#pragma once

#include "toolbox/types.h"

namespace lumet {

ModalFilterUPP HostStandardFilter();

}  // namespace lumet
