// The processor count pools use follows the affinity mask, so `taskset -c 0-3` gives four threads.
#include "platform/core/CpuCount.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>
#include <vector>

namespace {
// The processors of the calling thread's mask.
std::vector<int> AllowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> out;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return out;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) out.push_back(c);
    return out;
}
} // namespace

TEST(CpuCount, MatchesTheAffinityMask) {
    EXPECT_EQ(CpuCount::Usable(), static_cast<int>(AllowedCpus().size()));
}

TEST(CpuCount, FollowsANarrowedMask) {
    std::vector<int> cpus = AllowedCpus();
    ASSERT_FALSE(cpus.empty());
    for (size_t keep : {size_t{1}, size_t{2}}) {
        if (keep > cpus.size()) continue;
        SCOPED_TRACE(keep);
        int seen = 0;
        // A thread of its own, so the narrowed mask does not stay on the test's main thread.
        std::thread t([&] {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (size_t i = 0; i < keep; ++i) CPU_SET(cpus[i], &set);
            if (sched_setaffinity(0, sizeof set, &set) == 0) seen = CpuCount::Usable();
        });
        t.join();
        EXPECT_EQ(seen, static_cast<int>(keep));
    }
}
