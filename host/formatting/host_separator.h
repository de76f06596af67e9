// The decimal separator of the host now being called, for the host's own
// number texts ('.' when no host exists, as in drawing tests of bare ports).
#pragma once

namespace lumet {

char HostDecimalSeparator();

}  // namespace lumet
