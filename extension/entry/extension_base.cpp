// The root of the class chain: the answers to selectors 0 to 4, and the host
// services that need the extension's reference number.
#include "extension/entry/extension_classes.h"
#include "lumet/selectors.h"

int32_t LumetExtensionBase::ReservedA() { return 0; }
bool LumetExtensionBase::OnSelector2() { return true; }
void LumetExtensionBase::OnSelector4() {}
int32_t LumetExtensionBase::ReservedB() { return 0; }
void LumetExtensionBase::OnSelector3() {}

int32_t LumetExtensionBase::DispatchRoot(int16_t selector, void* params) {
  switch (Selector(selector)) {
    case Selector::SetReference:
      extensionRef = static_cast<const ReferenceBlock*>(params)->referenceNumber;
      return 0;
    case Selector::Version:
      return OnSelector1();
    case Selector::YesNoQuery:
      return OnSelector2() ? 1 : 0;
    case Selector::Notice:
      OnSelector3();
      return 0;
    case Selector::RegisterSwapper:
      OnSelector4();
      return 0;
    default:
      return 0;
  }
}

int32_t LumetExtensionBase::Dispatch(int16_t selector, void* params) { return DispatchRoot(selector, params); }

void LumetExtensionBase::UseExtensionResources() const { host::UseExtensionResources(extensionRef); }
void LumetExtensionBase::RestoreHostResources() const { host::RestoreHostResources(extensionRef); }
uint16_t LumetExtensionBase::MapExtensionId(uint16_t id) const { return host::MapExtensionId(id, extensionRef); }
void LumetExtensionBase::GetExtensionName(StringPtr out) const { host::GetExtensionName(extensionRef, out); }

void LumetExtensionBase::InstallBlockSwapper(uint16_t hostId, BlockSwapProc swapper) const {
  host::InstallBlockSwapper(hostId, swapper);
}

DialogRef LumetExtensionBase::NewExtensionDialog(int16_t resourceId) const {
  return host::NewExtensionDialog(resourceId);
}
