// The CPUs this process may run on: the scheduler's affinity mask, which a
// taskset or a container narrows, not the CPUs the machine has.
#pragma once

namespace lumet {

// The CPUs the calling thread may run on (at least 1).
int UsableCpuCount();

}  // namespace lumet
