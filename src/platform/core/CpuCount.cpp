#include "platform/core/CpuCount.h"

#include <algorithm>
#include <cerrno>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

int CpuCount::Usable() {
#if defined(__linux__)
    // The fixed-size set covers 1024 processors; larger machines need a set sized by the kernel's answer.
    for (int cpus = CPU_SETSIZE; cpus <= 1 << 16; cpus *= 2) {
        size_t bytes = CPU_ALLOC_SIZE(cpus);
        std::vector<unsigned char> buffer(bytes);
        auto* set = reinterpret_cast<cpu_set_t*>(buffer.data());
        if (sched_getaffinity(0, bytes, set) == 0) return std::max(1, CPU_COUNT_S(bytes, set));
        if (errno != EINVAL) break;
    }
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}
