// Test probes on a loaded bundle: recorders wrapped around the host's own
// reference-taking services, and the bundle's recorded service table.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "extension/support/host_link.h"
#include "lumet/selectors.h"
#include "tests/support/test_paths.h"

namespace spy_detail {

struct Call {
  int slot;
  int32_t value;  // the extension reference; for InstallBlockSwapper the host id
};

inline HostServiceTable saved;  // the host's procedures of the wrapped slots
inline std::vector<Call> calls;
inline BlockSwapProc installedSwapper = nullptr;

template <class Proc>
Proc Original(int slot) {
  return reinterpret_cast<Proc>(saved.slots[slot]);
}

inline void UseExtensionResources(int16_t ref) {
  calls.push_back({host::UseExtensionResourcesSlot, ref});
  Original<host::UseExtensionResourcesProc>(host::UseExtensionResourcesSlot)(ref);
}

inline void RestoreHostResources(int16_t ref) {
  calls.push_back({host::RestoreHostResourcesSlot, ref});
  Original<host::RestoreHostResourcesProc>(host::RestoreHostResourcesSlot)(ref);
}

inline uint16_t MapExtensionId(uint16_t id, int16_t ref) {
  calls.push_back({host::MapExtensionIdSlot, ref});
  return Original<host::MapExtensionIdProc>(host::MapExtensionIdSlot)(id, ref);
}

inline void GetExtensionName(int16_t ref, StringPtr out) {
  calls.push_back({host::GetExtensionNameSlot, ref});
  Original<host::GetExtensionNameProc>(host::GetExtensionNameSlot)(ref, out);
}

inline void InstallBlockSwapper(uint16_t hostId, BlockSwapProc swapper) {
  calls.push_back({host::InstallBlockSwapperSlot, hostId});
  installedSwapper = swapper;
  Original<host::InstallBlockSwapperProc>(host::InstallBlockSwapperSlot)(hostId, swapper);
}

struct Wrapped {
  int slot;
  void* spy;
};
inline const Wrapped wrappedSlots[] = {
    {host::UseExtensionResourcesSlot, reinterpret_cast<void*>(&UseExtensionResources)},
    {host::RestoreHostResourcesSlot, reinterpret_cast<void*>(&RestoreHostResources)},
    {host::MapExtensionIdSlot, reinterpret_cast<void*>(&MapExtensionId)},
    {host::GetExtensionNameSlot, reinterpret_cast<void*>(&GetExtensionName)},
    {host::InstallBlockSwapperSlot, reinterpret_cast<void*>(&InstallBlockSwapper)},
};

// The value of a symbol in a shared object's own symbol table.
inline uintptr_t SymbolValue(const std::string& object, const std::string& name) {
  const std::string command = "nm --defined-only '" + object + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run nm");
  char line[512];
  uintptr_t value = 0;
  bool found = false;
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream fields(line);
    std::string address, kind, symbol;
    if (fields >> address >> kind >> symbol && symbol == name) {
      value = uintptr_t(std::stoull(address, nullptr, 16));
      found = true;
    }
  }
  pclose(pipe);
  if (!found) throw std::runtime_error("no symbol " + name + " in " + object);
  return value;
}

}  // namespace spy_detail

// While alive, the services that take the extension's reference number (and the
// registration of the swap procedure) are recorded, then passed on to the host's
// own procedures.
class ReferenceSpy {
 public:
  explicit ReferenceSpy(HostServiceTable* table) : table_(table) {
    Clear();
    for (const auto& w : spy_detail::wrappedSlots) {
      spy_detail::saved.slots[w.slot] = table_->slots[w.slot];
      table_->slots[w.slot] = w.spy;
    }
  }
  ~ReferenceSpy() {
    for (const auto& w : spy_detail::wrappedSlots) table_->slots[w.slot] = spy_detail::saved.slots[w.slot];
  }
  ReferenceSpy(const ReferenceSpy&) = delete;
  ReferenceSpy& operator=(const ReferenceSpy&) = delete;

  const std::vector<spy_detail::Call>& Calls() const { return spy_detail::calls; }
  std::vector<int32_t> ValuesFor(int slot) const {
    std::vector<int32_t> values;
    for (const auto& c : spy_detail::calls)
      if (c.slot == slot) values.push_back(c.value);
    return values;
  }
  BlockSwapProc InstalledSwapper() const { return spy_detail::installedSwapper; }
  void Clear() {
    spy_detail::calls.clear();
    spy_detail::installedSwapper = nullptr;
  }

 private:
  HostServiceTable* table_;
};

inline std::string BundleObjectPath() { return BundlePath() + "/Contents/Linux/wavelore.so"; }

// Where the loaded bundle keeps the service table of the last Main1 call.
inline HostServiceTable** RecordedTableOfBundle() {
  const std::string object = BundleObjectPath();
  void* bundle = dlopen(object.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (bundle == nullptr) throw std::runtime_error("the bundle is not loaded");
  void* entry = dlsym(bundle, "Main1");
  Dl_info info{};
  dladdr(entry, &info);
  dlclose(bundle);
  auto* base = static_cast<char*>(info.dli_fbase);
  return reinterpret_cast<HostServiceTable**>(base + spy_detail::SymbolValue(object, "gHostServices"));
}

// The bundle's Main1, for calls with a table other than the host's.
inline Main1Proc BundleMain1() {
  void* bundle = dlopen(BundleObjectPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (bundle == nullptr) throw std::runtime_error("the bundle is not loaded");
  auto entry = reinterpret_cast<Main1Proc>(dlsym(bundle, "Main1"));
  dlclose(bundle);
  return entry;
}
