// Preparation of a channel for use: its range index held to the host's ranges,
// top and bottom, decimals, output scaling and the compiled formula.
#include <cmath>

#include "extension/formula/formula_engine.h"
#include "extension/settings/instance.h"
#include "extension/support/host_link.h"
#include "extension/support/strings.h"

namespace {

constexpr int16_t FormulaErrorString = 8;

// 2.30259 is ln 10 rounded, so the result is about two parts in a million off log10, which matters
// only when the rounding in DecimalsForSpan is near a tie.
double DecimalLog(double value) { return std::log(value) / 2.30259; }

// "Channel ^0: ^1 ... ^2 at ^3" from string 8, shown to the user.
void ShowFormulaError(const ChannelSettings& ch, int16_t error, int16_t position, InstanceHandle h) {
  Str255 params[4];
  CopyString(params[0], NumberText(ch.channelNumber));
  CopyString(params[1], ch.formula);
  CopyString(params[2], ListString((*h)->stringList, FaultDescriptionString(error)));
  CopyString(params[3], NumberText(position));
  Str255 message;
  CopyString(message, ListString((*h)->stringList, FormulaErrorString));
  host::SubstituteParams(message, 4, params);
  host::ShowAlert(message);
}

}  // namespace

// Smaller spans get more decimals, up to DefaultDecimals: a span of 20 gives 3.60 - 1.30 + 0.9 =
// 3.20, so at most 3. The sign of the span is ignored.
int16_t DecimalsForSpan(double span) {
  double magnitude = std::fabs(span);
  // An infinite span would make places minus infinity, which the cast to int16_t cannot represent.
  if (!std::isfinite(magnitude) || magnitude == 0.0) return DefaultDecimals;
  // Finite positive spans give R between about -305 and 328.
  double places = std::round(DecimalLog(4000.0) - DecimalLog(magnitude) + 0.9);
  return static_cast<int16_t>(places < DefaultDecimals ? places : DefaultDecimals);
}

void DeriveRangeFromIndex(ChannelSettings* ch) {
  RangeInfo info{};
  host::GetRangeInfo(ch->rangeIndex, 1, &info);
  ch->top = info.fullScale * NominalTop;
  ch->bottom = info.fullScale * NominalBottom;
}

void PrepareChannel(ChannelSettings* ch, bool compileAlways, bool showError, bool disableOnError, InstanceHandle h) {
  // The index is clamped first because DeriveRangeFromIndex passes it to the host.
  if (ch->rangeIndex < MinRangeIndex) ch->rangeIndex = MinRangeIndex;
  if (ch->rangeIndex > MaxRangeIndex) ch->rangeIndex = MaxRangeIndex;
  if (ch->explicitRange) {
    // Equal limits would make the scale below divide by zero; 5 and 5 become 6 and 4, keeping the
    // offset at 5.
    if (ch->top == ch->bottom) {
      ch->top += 1.0;
      ch->bottom -= 1.0;
    }
  } else {
    DeriveRangeFromIndex(ch);
  }
  ch->decimals = DecimalsForSpan(ch->top - ch->bottom);
  ch->scale = (NominalTop - NominalBottom) / (ch->top - ch->bottom);
  ch->offset = (ch->top + ch->bottom) * 0.5;
  // A disabled channel still gets its range, decimals and scaling, but its program is left as it
  // was.
  if (!ch->enabled && !compileAlways) return;

  uint16_t separators = PackSeparators((*h)->separators[0], (*h)->separators[1]);
  int16_t position = 0;
  int16_t error = CompileFormula(*gHostServices, ch->formula, separators, &ch->program, &position);
  if (error == 0) return;
  if (disableOnError) ch->enabled = 0;
  if (showError) ShowFormulaError(*ch, error, position, h);
}

void PrepareChannelInPlace(int n, bool compileAlways, bool showError, bool disableOnError, InstanceHandle h) {
  // Work on a copy, since host calls may move the record; writing it back also stores the new
  // program and a cleared enabled flag.
  ChannelSettings ch = (*h)->channels[n - 1];
  PrepareChannel(&ch, compileAlways, showError, disableOnError, h);
  (*h)->channels[n - 1] = ch;
}

void PrepareAllChannels(bool compileAlways, bool showError, InstanceHandle h) {
  int count = ActiveChannelCount(**h);
  for (int n = 1; n <= count; ++n) PrepareChannelInPlace(n, compileAlways, showError, true, h);
}
