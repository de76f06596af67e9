// The units prompt: a label, one editable field, OK and Cancel.
#include "host/dialog/units_prompt.h"

#include <vector>

#include "host/dialog/dialog_template.h"
#include "host/dialog/standard_filter.h"
#include "toolbox/dialogs.h"
#include "toolbox/pascal_text.h"
#include "toolbox/quickdraw.h"

namespace lumet {
namespace {

// Builds a small modal dialog, runs it until OK or Cancel is hit, and returns the field's text.
// The item constants are positions in the template list counted from 1, so both must keep the same
// order. The text is cut to this length on the way in and on the way out.
constexpr size_t MaxUnitsLength = 25;
enum PromptItem : int16_t { OkItem = 1, CancelItem = 2, LabelItem = 3, FieldItem = 4 };

}  // namespace

std::optional<std::string> PromptForUnits(const std::string& current) {
  const std::vector<TemplateItem> items = {
      {4, Rect{78, 206, 98, 276}, "OK"},
      {4, Rect{78, 124, 98, 194}, "Cancel"},
      {8 + 128, Rect{14, 16, 32, 276}, "Units for this channel:"},
      {16, Rect{40, 18, 58, 274}, current.size() > MaxUnitsLength ? current.substr(0, MaxUnitsLength) : current},
  };
  GrafPtr saved = nullptr;
  GetPort(&saved);
  DialogRef dialog = NewTemplateDialog(292, 112, "Units", items);
  if (dialog == nullptr) return std::nullopt;
  SetPortDialogPort(dialog);
  // The range covers the whole text, so typing replaces it.
  SelectDialogItemText(dialog, FieldItem, 0, 32767);
  int16_t hit = 0;
  while (hit != OkItem && hit != CancelItem) {
    // Cleared so that the loop tests only what this call reports.
    hit = 0;
    ModalDialog(HostStandardFilter(), &hit);
  }
  std::optional<std::string> answer;
  if (hit == OkItem) {
    Str255 text;
    // The field must be read before the dialog is disposed of.
    toolbox::GetItemText(dialog, FieldItem, text);
    std::string typed = FromPascal(text);
    if (typed.size() > MaxUnitsLength) typed.resize(MaxUnitsLength);
    answer = typed;
  }
  DisposeDialog(dialog);
  SetPort(saved);
  return answer;
}

}  // namespace lumet
