// The host's service table as the extension sees it: the table recorded by the
// last Main1 call, and one inline caller per service, named after the service.
#pragma once

#include "lumet/host_records.h"
#include "lumet/service_table.h"
#include "toolbox/types.h"

// The table recorded at the start of the current Main1 call; every service call
// goes through it, nested calls included.
extern HostServiceTable* gHostServices;

namespace host {

#define HOST_SERVICE(slot, Name, Ret, Params, Args) \
  using Name##Proc = Ret(*) Params;                 \
  constexpr int Name##Slot = slot;                  \
  inline Ret Name Params { return reinterpret_cast<Name##Proc>(gHostServices->slots[slot]) Args; }
#include "lumet/host_service_list.h"
#undef HOST_SERVICE

}  // namespace host
