// The current host's decimal separator.
#include "formatting/host_separator.h"

#include "core/host.h"

namespace lumet {

char HostDecimalSeparator() {
  Host* host = Host::CurrentOrNull();
  return host != nullptr ? host->Settings().decimalSeparator : '.';
}

}  // namespace lumet
