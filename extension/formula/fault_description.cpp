// The user's text for a compiler result: the one place that knows which string
// of the extension's list describes which result.
#include "extension/formula/formula_engine.h"
#include "lumet/service_table.h"
#include "lumet/wire_codes.h"

void DescribeCompileResult(const HostServiceTable& services, Handle stringList, int16_t result, Str255 text) {
  text[0] = 0;
  if (stringList != nullptr) lumet::services::GetListString(services, stringList, FaultDescriptionString(result), text);
}
