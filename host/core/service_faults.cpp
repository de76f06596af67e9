// Procedures that throw ServiceFault in place of a service, for tests of the
// extension's exception guard.
#include <array>
#include <utility>

#include "host/core/service_registry.h"

namespace lumet {
namespace {

// A listed service gets a thrower with exactly its signature.
template <int Slot, class Procedure>
struct TypedThrower;

template <int Slot, class Ret, class... Args>
struct TypedThrower<Slot, Ret (*)(Args...)> {
  static Ret Call(Args...) { throw ServiceFault(Slot); }
};

// Any other slot: nobody calls it with a known signature, and the caller
// cleans the stack, so a parameterless thrower serves.
template <int Slot>
void UntypedThrower() {
  throw ServiceFault(Slot);
}

template <std::size_t... Slots>
std::array<void*, sizeof...(Slots)> MakeUntypedThrowers(std::index_sequence<Slots...>) {
  return {reinterpret_cast<void*>(&UntypedThrower<int(Slots)>)...};
}

std::array<void*, HostServiceSlotCount> MakeThrowers() {
  std::array<void*, HostServiceSlotCount> throwers =
      MakeUntypedThrowers(std::make_index_sequence<HostServiceSlotCount>{});
#define HOST_SERVICE(slot, Name, Ret, Params, Args) \
  throwers[slot] = reinterpret_cast<void*>(&TypedThrower<slot, services::Name##Proc>::Call);
#include "lumet/host_service_list.h"
#undef HOST_SERVICE
  return throwers;
}

}  // namespace

ServiceFault::ServiceFault(int faultySlot)
    : std::runtime_error("host service slot " + std::to_string(faultySlot) + " failed (injected fault)"),
      slot(faultySlot) {}

void* ThrowingService(int slot) {
  static const std::array<void*, HostServiceSlotCount> throwers = MakeThrowers();
  if (slot < 0 || slot >= HostServiceSlotCount) return nullptr;
  return throwers[slot];
}

}  // namespace lumet
