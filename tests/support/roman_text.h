// Formulas and texts written in tests as UTF-8 ("sin(2*π*t)") and handed to the
// extension in Mac OS Roman, its character set, as the host's command does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "toolbox/mac_roman.h"

// The Mac OS Roman bytes of a UTF-8 text; a text the set cannot hold fails the test.
inline std::string Roman(std::string_view utf8) {
  std::string roman;
  if (!Utf8ToMacRoman(utf8, roman)) ADD_FAILURE() << "no Mac OS Roman text for " << utf8;
  return roman;
}
