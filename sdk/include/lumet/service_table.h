// The host's table of service procedures as both sides see it: the table's
// shape, and for every service its procedure type, its slot and a typed call
// through a given table. The services themselves are listed in
// host_service_list.h.
#pragma once

#include "lumet/host_records.h"
#include "toolbox/types.h"

constexpr int HostServiceSlotCount = 700;

// The host's table of service procedures, indexed by slot. The host hands it to
// every Main1 call; it stays valid until that call returns.
struct HostServiceTable {
  void* slots[HostServiceSlotCount];
};

namespace lumet::services {

// Prepends the table to a service's parameter list: (int32_t size) becomes
// (const HostServiceTable& table, int32_t size).
#define LUMET_WITH_TABLE(...) (const HostServiceTable& table __VA_OPT__(, ) __VA_ARGS__)

// Name##Proc is the service's C signature, Name##Slot its slot, and
// Name(table, ...) calls it through the given table.
#define HOST_SERVICE(slot, Name, Ret, Params, Args) \
  using Name##Proc = Ret(*) Params;                 \
  constexpr int Name##Slot = slot;                  \
  inline Ret Name LUMET_WITH_TABLE Params { return reinterpret_cast<Name##Proc>(table.slots[slot]) Args; }
#include "lumet/host_service_list.h"
#undef HOST_SERVICE
#undef LUMET_WITH_TABLE

}  // namespace lumet::services
