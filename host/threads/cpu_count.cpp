// The CPUs this process may run on: the scheduler's affinity mask, which a
// taskset or a container narrows, not the CPUs the machine has.
#include "host/threads/cpu_count.h"

#include <sched.h>

namespace lumet {

int UsableCpuCount() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 1;
  const int count = CPU_COUNT(&allowed);
  return count > 0 ? count : 1;
}

}  // namespace lumet
