// The host's service table as the extension sees it: the table recorded by the
// last Main1 call, and one inline caller per service, named after the service.
#pragma once

#include "entry/host_records.h"
#include "toolbox/types.h"

constexpr int HostServiceSlotCount = 700;

// The host's table of service procedures, indexed by slot.
struct HostServiceTable {
  void* slots[HostServiceSlotCount];
};

// The table recorded at the start of the current Main1 call; every service call
// goes through it, nested calls included.
extern HostServiceTable* gHostServices;

namespace host {

#define HOST_SERVICE(slot, Name, Ret, Params, Args)                                  \
  using Name##Proc = Ret(*) Params;                                                  \
  constexpr int Name##Slot = slot;                                                   \
  inline Ret Name Params { return reinterpret_cast<Name##Proc>(gHostServices->slots[slot]) Args; }
#include "entry/host_service_list.h"
#undef HOST_SERVICE

}  // namespace host
