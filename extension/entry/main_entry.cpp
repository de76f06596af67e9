// The bundle's one export: records the host's service table and hands the call
// to the extension object, so that no exception ever reaches the host.
#include "extension/entry/extension_classes.h"
#include "extension/support/strings.h"
#include "lumet/selectors.h"

namespace {

// The host's own message for an operation cut short: string 5 of its list 2015.
constexpr int16_t HostMessagesListId = 2015;
constexpr int16_t InterruptedOperationIndex = 5;

void ReportInterruptedOperation() {
  try {
    host::ShowAlert(IndexedString(HostMessagesListId, InterruptedOperationIndex));
  } catch (...) {
    // The alert itself failed; there is nobody left to tell, and the host must
    // still get its answer.
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t Main1(int16_t selector, void* params,
                                                                HostServiceTable* table) {
  try {
    gHostServices = table;
    return TheExtension().Dispatch(selector, params);
  } catch (...) {
    ReportInterruptedOperation();
    return 0;
  }
}
