// The standard dialog filter the host hands out as value 201.
#include "host/dialog/standard_filter.h"

#include "host/core/host_values.h"
#include "toolbox/dialogs.h"

namespace lumet {
namespace {

int32_t StandardFilterValue(Host&) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(HostStandardFilter())); }

}  // namespace

ModalFilterUPP HostStandardFilter() {
  static ModalFilterUPP filter = NewModalFilterUPP(&StdFilterProc);
  return filter;
}

LUMET_HOST_VALUE(201, StandardFilterValue);

}  // namespace lumet
