// The Host: its service table, the loaded bundle, the Main1 calls with their
// message queue, alerts, resource switching, identifiers and per-host state.
#include "host/core/host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>

#include "host/core/bundle_loader.h"
#include "host/core/resource_location.h"
#include "host/core/service_registry.h"
#include "lumet/wire_codes.h"
#include "toolbox/pascal_text.h"
#include "toolbox/resources.h"

namespace lumet {
namespace {

// Hosts alive now, oldest first, and the hosts made current by open calls or
// scopes, innermost last.
std::vector<Host*>& LiveHosts() {
  // Built on first use, so it is ready however early a host is made.
  static std::vector<Host*> hosts;
  return hosts;
}
// A host appears once for each open call or scope, so nested calls into the same host repeat it.
std::vector<Host*>& CurrentHosts() {
  static std::vector<Host*> hosts;
  return hosts;
}

// Resource data lives in handles of the host that is current when it is
// loaded, and goes back to the heap that holds it; a handle that no live host
// holds any more is left alone.
Handle ResourceNewHandle(int32_t size) { return Host::Current().Heap().New(size); }
void ResourceDisposeHandle(Handle handle) {
  for (Host* host : LiveHosts()) {
    // Ownership is asked first because Dispose aborts on a handle its heap does not hold.
    if (host->Heap().Owns(handle)) return host->Heap().Dispose(handle);
  }
}

// The message is held by value, as the poster's own block may be gone by the time it is delivered.
struct PendingMessage {
  Handle instance;
  MessageBlock message;
};

}  // namespace

// Members are destroyed from the last to the first, so the heap outlives everything declared below
// it.
struct Host::State {
  HostSettings settings;
  // Main1 gets the address of this table on each call, so a replaced slot shows in the table the
  // extension already holds.
  HostServiceTable table{};
  HandleHeap heap;
  int16_t extensionRef = DefaultExtensionRef;
  LoadedBundle bundle;
  StartupAnswers startup;
  int16_t hostResourceFile = NoResourceFile;
  std::vector<int16_t> savedResourceFiles;  // by UseExtensionResources

  // Open Main1 calls into this host; queued messages are delivered only when it is 0.
  int callDepth = 0;
  // Holds null for a call that names no instance, so that every call can pop exactly one entry.
  std::vector<Handle> callInstances;  // per open call, innermost last
  std::vector<Handle> liveInstances;
  bool delivering = false;
  std::deque<PendingMessage> pending;
  std::function<void(int16_t, void*)> callObserver;

  std::vector<std::string> alerts;
  std::function<void(const std::string&)> alertSink;
  std::map<int, void*> faultySlots;  // slot -> the procedure a fault replaced

  std::map<uint16_t, ExtensionIdMapping> idMappings;
  std::vector<ExtensionItem> items;
  std::vector<Handle> keptResources;

  std::unordered_map<std::type_index, std::shared_ptr<void>> moduleStates;
  // A second reference to each state, which lets the destructor release them newest first; the
  // unordered map has no such order.
  std::vector<std::shared_ptr<void>> moduleStateOrder;  // creation order
};

// The allocator and the entry among the live hosts must be in place before the resource file is
// opened, because loading resource data asks for the current host's heap.
Host::Host(HostSettings settings) : state_(std::make_unique<State>()) {
  state_->settings = settings;
  FillServiceTable(state_->table);
  // The allocator is shared by all hosts, so only the first one installs it and the last one to go
  // removes it.
  if (LiveHosts().empty()) SetResourceAllocator(&ResourceNewHandle, &ResourceDisposeHandle);
  LiveHosts().push_back(this);
  std::string hostResources = FindHostResourceFile();
  // With no file found the field keeps NoResourceFile, which the destructor and
  // RestoreHostResources test for.
  if (!hostResources.empty()) state_->hostResourceFile = OpenSharedResourceFile(hostResources);
}

// Clearing the map drops only one of two references; the states themselves end in the loop, newest
// first.
Host::~Host() {
  // Other modules' state may still hold handles: it goes before the heap.
  state_->moduleStates.clear();
  while (!state_->moduleStateOrder.empty()) state_->moduleStateOrder.pop_back();
  // The files are closed while this host is still listed as live, so that a resource handle given
  // back on closing can still find its heap.
  CloseBundle(state_->bundle);
  if (state_->hostResourceFile != NoResourceFile) CloseSharedResourceFile(state_->hostResourceFile);
  auto& live = LiveHosts();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (live.empty()) SetResourceAllocator(nullptr, nullptr);
  auto& current = CurrentHosts();
  current.erase(std::remove(current.begin(), current.end(), this), current.end());
}

// The innermost open call or scope wins, then the newest live host, and null is left for when no
// host exists.
Host* Host::CurrentOrNull() {
  if (!CurrentHosts().empty()) return CurrentHosts().back();
  if (!LiveHosts().empty()) return LiveHosts().back();
  return nullptr;
}

// Returns a reference, so with no host there is nothing to answer with and the process ends.
Host& Host::Current() {
  Host* host = CurrentOrNull();
  if (host == nullptr) {
    std::fprintf(stderr, "lumet: a host service was called with no host alive\n");
    std::abort();
  }
  return *host;
}

Host::Scope::Scope(Host& host) { CurrentHosts().push_back(&host); }
// Removes the last entry whichever host it names, so scopes must end in the reverse order of their
// start.
Host::Scope::~Scope() { CurrentHosts().pop_back(); }

// Load sends this value to the extension once, so it has to be set before loading.
void Host::SetExtensionRef(int16_t reference) { state_->extensionRef = reference; }

// Opens the bundle and then makes the startup calls in a fixed order, the reference first and the
// swapper last, keeping the two answers in between. A host takes one bundle only; a second Load
// throws and leaves the first in place.
void Host::Load(const std::string& bundlePath) {
  if (IsLoaded()) throw BundleError("cannot load bundle " + bundlePath + ": this host has a bundle loaded");
  // Noted before OpenBundle, which leaves the extension's file current.
  int16_t previousFile = CurResFile();
  state_->bundle = OpenBundle(bundlePath);
  // The host's own file stays current between calls; the extension's file is
  // made current around each Main1 call.
  UseResFile(previousFile);

  ReferenceBlock reference{state_->extensionRef};
  Call(int16_t(Selector::SetReference), &reference);
  state_->startup.selector1 = Call(int16_t(Selector::Version), nullptr);
  state_->startup.selector2 = Call(int16_t(Selector::YesNoQuery), nullptr);
  Call(int16_t(Selector::RegisterSwapper), nullptr);
}

bool Host::IsLoaded() const { return state_->bundle.main1 != nullptr; }
const std::string& Host::BundlePath() const { return state_->bundle.path; }
const StartupAnswers& Host::Startup() const { return state_->startup; }

// Every entry into the extension passes through here, so the bookkeeping of instances and queued
// messages also holds for callers that use a selector directly.
int32_t Host::Call(int16_t selector, void* params) {
  if (!IsLoaded()) throw std::logic_error("Main1 called before a bundle was loaded");

  // Undone on the way out, also when an exception leaves Main1.
  struct OpenCall {
    Host& host;
    int16_t previousFile;
    // The current file is read in the initializer, before the body switches to the extension's
    // file.
    OpenCall(Host& h, Handle instance) : host(h), previousFile(CurResFile()) {
      CurrentHosts().push_back(&host);
      host.state_->callInstances.push_back(instance);
      ++host.state_->callDepth;
      UseResFile(host.state_->bundle.resourceFile);
    }
    // Undoes the steps of the constructor in reverse, so a nested call hands back exactly the
    // state its outer call had.
    ~OpenCall() {
      UseResFile(previousFile);
      --host.state_->callDepth;
      host.state_->callInstances.pop_back();
      CurrentHosts().pop_back();
    }
  };
  // From selector 7 on, every parameter block starts with the instance.
  const bool namesInstance = selector >= int16_t(Selector::DisposeInstance) &&
                             selector <= int16_t(Selector::OpenSettings) && params != nullptr;
  // Read before Main1 runs, so the clean-up below goes by the instance the caller named even if
  // the block is changed during the call.
  Handle instance = namesInstance ? static_cast<InstanceBlock*>(params)->instance : nullptr;
  int32_t result;
  {
    OpenCall open(*this, instance);
    // The observer runs with the call already open, and sees the parameters before the extension
    // does.
    if (state_->callObserver) state_->callObserver(selector, params);
    result = state_->bundle.main1(selector, params, &state_->table);
  }
  // A result of 0 means no instance was made, so nothing is recorded.
  if (selector == int16_t(Selector::CreateInstance) && result != 0) {
    state_->liveInstances.push_back(reinterpret_cast<Handle>(static_cast<uintptr_t>(static_cast<uint32_t>(result))));
  }
  // Messages still waiting for the instance are dropped along with it, before the delivery below
  // could send them to something already disposed of.
  if (selector == int16_t(Selector::DisposeInstance) && instance != nullptr) {
    auto& live = state_->liveInstances;
    live.erase(std::remove(live.begin(), live.end(), instance), live.end());
    auto& pending = state_->pending;
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [instance](const PendingMessage& m) { return m.instance == instance; }),
                  pending.end());
  }
  // The call has been closed by now, so the depth is 0 only after the outermost one. A nested call
  // leaves the queue alone.
  if (state_->callDepth == 0) DeliverPendingMessages();
  return result;
}

// Each delivery goes through Call, which comes back here at depth 0. The flag turns that inner
// visit into a return, so messages posted while one is handled are taken by this loop in order
// instead of by deeper recursion.
void Host::DeliverPendingMessages() {
  if (state_->delivering) return;
  state_->delivering = true;
  // Clears the flag also when a delivery throws; otherwise no message would be delivered again.
  // Those left wait for the next outermost call or post.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{state_->delivering};
  while (!state_->pending.empty()) {
    // Copied out and removed before the call, because handling it may add to the queue or erase
    // from it.
    PendingMessage next = state_->pending.front();
    state_->pending.pop_front();
    MessageCallBlock block{next.instance, &next.message};
    Call(int16_t(Selector::HandleMessage), &block);
  }
}

void Host::SetCallObserver(std::function<void(int16_t, void*)> observer) { state_->callObserver = std::move(observer); }

Handle Host::CreateInstance() {
  int32_t answer = Call(int16_t(Selector::CreateInstance), nullptr);
  // Widened through uint32_t so that the top bit is not spread: 0x80000010 stays that value. Call
  // converts the same way, so this handle equals the one in the live list.
  return reinterpret_cast<Handle>(static_cast<uintptr_t>(static_cast<uint32_t>(answer)));
}

void Host::DisposeInstance(Handle instance) {
  InstanceBlock block{instance};
  Call(int16_t(Selector::DisposeInstance), &block);
}

// Bypasses the queue and passes the caller's own block, so what the extension writes into it is
// there on return.
void Host::DeliverMessage(Handle instance, MessageBlock& message) {
  MessageCallBlock block{instance, &message};
  Call(int16_t(Selector::HandleMessage), &block);
}

std::string Host::GetName(Handle instance, int16_t flags) {
  // Zeroed, so the name is empty if the extension writes none.
  Str255 name{};
  NameBlock block{instance, name, flags};
  Call(int16_t(Selector::GetName), &block);
  return FromPascal(name);
}

// With no call open the message is delivered before this returns. Posted from within a call, it
// waits until the outermost one has ended.
void Host::PostMessage(Handle instance, const MessageBlock& message) {
  state_->pending.push_back({instance, message});
  if (state_->callDepth == 0) DeliverPendingMessages();
}

const std::vector<Handle>& Host::LiveInstances() const { return state_->liveInstances; }

// Searches outward from the innermost call and skips those without an instance, so a nested call
// that names none still counts for the instance around it.
Handle Host::CurrentInstance() const {
  const auto& instances = state_->callInstances;
  for (auto it = instances.rbegin(); it != instances.rend(); ++it) {
    if (*it != nullptr) return *it;
  }
  return nullptr;
}

size_t Host::PendingMessageCount() const { return state_->pending.size(); }

HostSettings& Host::Settings() { return state_->settings; }
HostServiceTable* Host::ServiceTable() { return &state_->table; }
HandleHeap& Host::Heap() { return state_->heap; }
int16_t Host::ExtensionRef() const { return state_->extensionRef; }

const std::vector<std::string>& Host::Alerts() const { return state_->alerts; }
void Host::ClearAlerts() { state_->alerts.clear(); }
void Host::SetAlertSink(std::function<void(const std::string&)> sink) { state_->alertSink = std::move(sink); }

namespace {
// One for the whole process, called for alerts of every host, while the sink belongs to a single
// host.
void (*gAlertPresenter)(const std::string&) = nullptr;
}  // namespace

void Host::SetAlertPresenter(void (*presenter)(const std::string&)) { gAlertPresenter = presenter; }

// Recorded before anything is called, so the list has the alert even if the sink throws.
void Host::ShowAlert(const std::string& macRomanText) {
  state_->alerts.push_back(macRomanText);
  if (state_->alertSink) state_->alertSink(macRomanText);
  if (gAlertPresenter != nullptr) gAlertPresenter(macRomanText);
}

// The replaced procedure is saved only on the first enabling; a second one would save the throwing
// procedure as the original. Slots out of range are ignored.
void Host::ThrowFromService(int slot, bool enabled) {
  if (slot < 0 || slot >= HostServiceSlotCount) return;
  auto found = state_->faultySlots.find(slot);
  if (enabled && found == state_->faultySlots.end()) {
    state_->faultySlots[slot] = state_->table.slots[slot];
    state_->table.slots[slot] = ThrowingService(slot);
  } else if (!enabled && found != state_->faultySlots.end()) {
    state_->table.slots[slot] = found->second;
    state_->faultySlots.erase(found);
  }
}

int16_t Host::HostResourceFile() const { return state_->hostResourceFile; }
int16_t Host::ExtensionResourceFile() const { return state_->bundle.resourceFile; }

// Get1Resource looks only in the current file, so the extension's file is made current for the
// lookup and the previous one put back. Null without an extension file.
Handle Host::ExtensionStrings() {
  if (state_->bundle.resourceFile == NoResourceFile) return nullptr;
  const int16_t previous = CurResFile();
  UseResFile(state_->bundle.resourceFile);
  Handle list = Get1Resource(FourCharCode("STR#"), ExtensionStringList);
  UseResFile(previous);
  return list;
}

// Saves the current file even when there is no extension file to switch to, so each restore still
// finds its partner.
void Host::UseExtensionResources() {
  state_->savedResourceFiles.push_back(CurResFile());
  if (state_->bundle.resourceFile != NoResourceFile) UseResFile(state_->bundle.resourceFile);
}

void Host::RestoreHostResources() {
  // An unpaired restore makes the host's own file current.
  if (state_->savedResourceFiles.empty()) {
    if (state_->hostResourceFile != NoResourceFile) UseResFile(state_->hostResourceFile);
    return;
  }
  // Pairs nest: the last file saved is the first restored.
  UseResFile(state_->savedResourceFiles.back());
  state_->savedResourceFiles.pop_back();
}

// Gives each reference its own offset: id 128 with reference 2 becomes 2128. The sum is cut to 16
// bits, so id 1000 with reference 65 gives 66000 - 65536 = 464. A later mapping to the same host
// id replaces the earlier one.
uint16_t Host::MapExtensionId(uint16_t id, int16_t extensionRef) {
  uint16_t hostId = uint16_t(id + 1000u * uint16_t(extensionRef));
  state_->idMappings[hostId] = {extensionRef, id};
  return hostId;
}

// Answers only for ids this host has mapped itself; the sum alone could not be split back.
std::optional<ExtensionIdMapping> Host::UnmapExtensionId(uint16_t hostId) const {
  auto found = state_->idMappings.find(hostId);
  if (found == state_->idMappings.end()) return std::nullopt;
  return found->second;
}

int32_t Host::RegisterExtensionItem(const std::string& macRomanText, uint8_t kind, uint16_t hostId) {
  // Numbers start at 1 and follow the order of registration, so the item with number n is at index
  // n - 1.
  int32_t commandRef = int32_t(state_->items.size()) + 1;
  state_->items.push_back({macRomanText, kind, hostId, commandRef});
  return commandRef;
}

const std::vector<ExtensionItem>& Host::ExtensionItems() const { return state_->items; }

// Each handle is kept once, however often it is handed in; null is ignored.
void Host::KeepResourceHandle(Handle resource) {
  if (resource == nullptr) return;
  auto& kept = state_->keptResources;
  if (std::find(kept.begin(), kept.end(), resource) == kept.end()) kept.push_back(resource);
}

// Compares handle values without following them, so DisposeHandle can call it after the block is
// released. An unknown handle changes nothing.
void Host::ForgetResourceHandle(Handle resource) {
  auto& kept = state_->keptResources;
  kept.erase(std::remove(kept.begin(), kept.end(), resource), kept.end());
}

const std::vector<Handle>& Host::KeptResourceHandles() const { return state_->keptResources; }

// Null when no state of that type was added. The host keeps ownership of what the pointer leads
// to.
void* Host::FindModuleState(std::type_index type) const {
  auto found = state_->moduleStates.find(type);
  return found == state_->moduleStates.end() ? nullptr : found->second.get();
}

// Adding a type again makes the new state the one found, while the earlier one stays alive in the
// ordered list until the host ends.
void Host::AddModuleState(std::type_index type, std::shared_ptr<void> state) {
  state_->moduleStates[type] = state;
  state_->moduleStateOrder.push_back(std::move(state));
}

}  // namespace lumet
