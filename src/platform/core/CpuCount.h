// How many processors this process may run on: pools size themselves from this, not from the machine's total.
#pragma once

namespace CpuCount {
// Processors in the process's CPU affinity mask (taskset, cgroup cpusets); at least 1.
int Usable();
} // namespace CpuCount
