// The process-wide registry of host service procedures, and the table a new
// host starts from: registered procedures, and a loud stub in every other slot.
#include "host/core/service_registry.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace lumet {
namespace {

struct RegisteredService {
  void* procedure = nullptr;
  const char* name = nullptr;
};

// Function-local so that registrations from static objects in any translation
// unit find it constructed.
std::array<RegisteredService, HostServiceSlotCount>& Registry() {
  static std::array<RegisteredService, HostServiceSlotCount> registry;
  return registry;
}

// The procedure of a slot that no host module implements. It takes no
// parameters: with the caller cleaning the stack, any call reaches it safely,
// and it never returns.
template <int Slot>
[[noreturn]] void MissingService() {
  std::fprintf(stderr, "lumet: host service slot %d is not implemented\n", Slot);
  std::fflush(stderr);
  std::abort();
}

template <std::size_t... Slots>
constexpr std::array<void*, sizeof...(Slots)> MakeMissingStubs(std::index_sequence<Slots...>) {
  return {reinterpret_cast<void*>(&MissingService<int(Slots)>)...};
}

const std::array<void*, HostServiceSlotCount>& MissingStubs() {
  static const auto stubs = MakeMissingStubs(std::make_index_sequence<HostServiceSlotCount>{});
  return stubs;
}

}  // namespace

void RegisterService(int slot, void* procedure, const char* name) {
  if (slot < 0 || slot >= HostServiceSlotCount || procedure == nullptr) {
    std::fprintf(stderr, "lumet: service %s registered for invalid slot %d\n", name, slot);
    std::abort();
  }
  RegisteredService& entry = Registry()[slot];
  if (entry.procedure != nullptr && entry.procedure != procedure) {
    std::fprintf(stderr, "lumet: host service slot %d registered twice (%s and %s)\n", slot, entry.name, name);
    std::abort();
  }
  entry = {procedure, name};
}

void* MissingServiceStub(int slot) { return MissingStubs()[slot]; }

bool IsServiceImplemented(int slot) {
  return slot >= 0 && slot < HostServiceSlotCount && Registry()[slot].procedure != nullptr;
}

const char* ServiceName(int slot) {
  if (slot < 0 || slot >= HostServiceSlotCount) return nullptr;
  return Registry()[slot].name;
}

void FillServiceTable(HostServiceTable& table) {
  for (int slot = 0; slot < HostServiceSlotCount; ++slot) {
    const RegisteredService& entry = Registry()[slot];
    table.slots[slot] = entry.procedure != nullptr ? entry.procedure : MissingStubs()[slot];
  }
}

}  // namespace lumet
