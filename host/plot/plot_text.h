// The chart's texts: its two sizes, and labels given in UTF-8 drawn in Mac Roman.
#pragma once

#include <string>

#include "host/drawing/text_drawing.h"

namespace lumet {

constexpr int PlotLabelSize = 11;
constexpr int PlotTitleSize = 12;

// Labels are drawn in Mac Roman; a character it lacks shows as '?'.
std::string ToMacRoman(const std::string& utf8);
void DrawLabel(const std::string& utf8, int h, int v, TextJustification justification);

}  // namespace lumet
