// The extension's link to the host: the service table recorded by the last Main1
// call with one inline caller per service, and the extension's reference number
// with the services that take it.
#pragma once

#include <cstdint>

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

// The reference number the host gave the extension (0 until it does), and the
// host services that take it. The root of the extension's class chain derives
// from it, so the one extension object carries the one link.
class HostLink {
 public:
  void UseExtensionResources() const;
  void RestoreHostResources() const;
  uint16_t MapExtensionId(uint16_t id) const;
  void GetExtensionName(StringPtr out) const;
  // The extension's own dialog from its resource file (the host's NewExtensionDialog);
  // call it between UseExtensionResources and RestoreHostResources.
  DialogRef NewExtensionDialog(int16_t resourceId) const;

  int16_t extensionRef = 0;
};

// The one extension object's link to the host, for every floor below the entry;
// defined beside that object in the entry.
const HostLink& TheHostLink();
