// Registration of the host's service procedures: each host module registers
// the slots it implements; every other slot answers with a loud failure.
#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>

#include "lumet/service_table.h"
#include "toolbox/types.h"

namespace lumet {

// Adds a procedure for one slot to the table every new host builds.
void RegisterService(int slot, void* procedure, const char* name);

struct ServiceRegistration {
  ServiceRegistration(int slot, void* procedure, const char* name) { RegisterService(slot, procedure, name); }
};

// Whether some host module registered a procedure for the slot, and its name.
bool IsServiceImplemented(int slot);
const char* ServiceName(int slot);  // null for a slot nobody registered

// The procedure of an unimplemented slot: prints
// "lumet: host service slot N is not implemented" and aborts.
void* MissingServiceStub(int slot);

// Fills a table with the registered procedures and the stubs.
void FillServiceTable(HostServiceTable& table);

// What a service throws when a test asked it to (Host::ThrowFromService). The
// extension's guard in Main1 catches it.
struct ServiceFault : std::runtime_error {
  explicit ServiceFault(int slot);
  int slot;
};

// A procedure for the slot that throws ServiceFault, with the slot's own
// signature where the service list gives one.
void* ThrowingService(int slot);

}  // namespace lumet

// LUMET_SERVICE(ShowAlert, HostShowAlert) registers HostShowAlert for the
// ShowAlert slot; the procedure must have exactly the service's signature.
#define LUMET_SERVICE(Name, procedure)                                                        \
  static_assert(std::is_same_v<decltype(&procedure), ::lumet::services::Name##Proc>,          \
                "wrong signature for host service " #Name);                                   \
  static ::lumet::ServiceRegistration lumetRegistration_##Name(::lumet::services::Name##Slot, \
                                                               reinterpret_cast<void*>(&procedure), #Name)
