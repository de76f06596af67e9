// The root of the class chain: the answers to selectors 0 to 4, and the host
// services that need the extension's reference number.
#include "extension/entry/extension_classes.h"
#include "lumet/selectors.h"

int32_t LumetExtensionBase::ReservedA() { return 0; }
bool LumetExtensionBase::OnSelector2() { return true; }
void LumetExtensionBase::OnSelector4() {}
int32_t LumetExtensionBase::ReservedB() { return 0; }
void LumetExtensionBase::OnSelector3() {}

// Apart from SetReference, the cases call virtual hooks, so a derived class changes an answer by
// overriding the hook, not this switch. A selector of a higher layer falls to the default, which
// returns 0 and changes nothing; an overriding Dispatch can therefore call this first for any
// selector.
int32_t LumetExtensionBase::DispatchRoot(int16_t selector, void* params) {
  switch (Selector(selector)) {
    case Selector::SetReference:
      extensionRef = static_cast<const ReferenceBlock*>(params)->referenceNumber;
      return 0;
    case Selector::Version:
      return OnSelector1();
    case Selector::YesNoQuery:
      // The explicit 1 or 0 turns the hook's bool into the host's integer answer.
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

void LumetExtensionBase::InstallBlockSwapper(uint16_t hostId, BlockSwapProc swapper) const {
  host::InstallBlockSwapper(hostId, swapper);
}
