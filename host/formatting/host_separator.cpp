// The current host's decimal separator.
#include "host/formatting/host_separator.h"

#include "host/core/host.h"

namespace lumet {

char HostDecimalSeparator() {
  Host* host = Host::CurrentOrNull();
  return host != nullptr ? host->Settings().decimalSeparator : '.';
}

}  // namespace lumet
