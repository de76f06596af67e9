// The user's text for a compiler result, from the extension's string list: the
// one place that knows which string describes which result.
#include "extension/formula/formula_engine.h"
#include "lumet/wire_codes.h"
#include "toolbox/resources.h"

void DescribeCompileResult(int16_t resourceFile, int16_t result, Str255 text) {
  text[0] = 0;
  const int16_t previous = CurResFile();
  UseResFile(resourceFile);
  if (ResError() == noErr) GetIndString(text, ExtensionStringList, FaultDescriptionString(result));
  UseResFile(previous);
}
