// `make soak`: runs the randomised ad sessions (2,000 by default) in worker processes and prints the figures.
// A seed and a session number reproduce one session: ad_soak --seed S --first N --sessions 1 --jobs 1.
#include "platform/core/CpuCount.h"
#include "qa/AdSessionDriver.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifndef HM_SOAK_ASSET_DIR
// A relative path, so without a folder set by the build the assets are looked up from the working
// directory.
#define HM_SOAK_ASSET_DIR "assets"
#endif

namespace {
int Usage() {
    std::fprintf(stderr, "usage: ad_soak [--seed N] [--sessions N] [--first N] [--jobs N] [--seconds S]\n");
    return 2;
}

// Reads until every write end of the pipe is closed. On a read error it returns false and leaves
// in `out` what had arrived.
bool ReadAll(int fd, std::string& out) {
    char buf[4096];
    while (true) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n == 0) return true;
        if (n < 0) return false;
        out.append(buf, static_cast<size_t>(n));
    }
}
} // namespace

int main(int argc, char** argv) {
    AdSessionOptions base;
    base.seed = 7200;
    base.sessions = 2000;
    base.assetDir = HM_SOAK_ASSET_DIR;
    // The processors this process may use (taskset, a container's cpuset), not every core of the machine.
    int jobs = CpuCount::Usable();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Every option takes a value, so a name in last place, `--help` included, ends in the
        // usage text.
        if (i + 1 >= argc) return Usage();
        const char* v = argv[++i];
        char* end = nullptr;
        double d = std::strtod(v, &end);
        // The whole value must parse: "12x" stops at the x and is refused. Whole-number options go
        // through double too, so 1e3 means 1000 and 2.7 is cut to 2.
        if (!end || *end || d < 0) return Usage();
        if (a == "--seed")
            base.seed = static_cast<uint32_t>(d);
        else if (a == "--sessions")
            base.sessions = static_cast<int>(d);
        else if (a == "--first")
            base.firstSession = static_cast<int>(d);
        else if (a == "--jobs")
            jobs = static_cast<int>(d);
        else if (a == "--seconds")
            base.secondsPerSession = d;
        else
            return Usage();
    }
    if (const char* env = std::getenv("HOUSEMOUSE_ASSETS"); env && *env) base.assetDir = env;
    // No worker is left without a session, and there is at least one worker: 8 jobs for 3 sessions
    // become 3, and `--jobs 0` becomes 1.
    jobs = std::max(1, std::min(jobs, base.sessions));
    const auto started = std::chrono::steady_clock::now();

    std::vector<std::pair<pid_t, int>> workers;
    for (int k = 0; k < jobs; ++k) {
        int fds[2];
        if (pipe(fds) != 0) return 1;
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            AdSessionOptions mine = base;
            mine.firstSession = base.firstSession + k;
            mine.stride = jobs;
            // Rounded up so that the shares add up to the total: 10 sessions over 4 jobs give 3,
            // 3, 2 and 2 for k = 0 to 3.
            mine.sessions = (base.sessions - k + jobs - 1) / jobs;
            std::string out = RunAdSessions(mine).ToJson().dump();
            // A pipe may take only part of the text in one write, so the rest is offered again
            // from `done`.
            for (size_t done = 0; done < out.size();) {
                ssize_t n = write(fds[1], out.data() + done, out.size() - done);
                if (n <= 0) _exit(1);
                done += static_cast<size_t>(n);
            }
            close(fds[1]);
            // Leaves without running the exit handlers or flushing the stdio buffers copied from
            // the parent.
            _exit(0);
        }
        // The parent's copy of the write end must go before the next fork: while it or a later
        // worker held one, ReadAll would never see the end of this worker's text.
        close(fds[1]);
        workers.emplace_back(pid, fds[0]);
    }
    AdSessionFigures total;
    bool workerFailed = false;
    for (auto& [pid, fd] : workers) {
        std::string text;
        // Read before waiting: a worker whose text overfills the pipe blocks in write until it is
        // drained, so waiting first could hang both processes.
        ReadAll(fd, text);
        close(fd);
        int status = 0;
        waitpid(pid, &status, 0);
        // A failed worker's figures are left out of the totals, but the loop goes on so that the
        // others are still drained and reaped.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
            std::fprintf(stderr, "ad_soak: a worker failed (status %d)\n", status);
            workerFailed = true;
            continue;
        }
        total.Add(AdSessionFigures::FromJson(nlohmann::json::parse(text)));
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf("ad sessions: seed %u, %d sessions of %.0f s game time, %d worker processes\n", base.seed,
                total.sessions, base.secondsPerSession, jobs);
    std::printf("  game time          %.0f s (%lld frames) in %.1f s wall\n", total.gameSeconds,
                static_cast<long long>(total.frames), wall);
    std::printf("  taps               %d, trips to the background %d\n", total.taps, total.backgrounds);
    for (auto& [scene, n] : total.sessionsReaching) std::printf("  reached %-18s %d sessions\n", scene.c_str(), n);
    for (auto& [format, n] : total.shown) std::printf("  shown %-12s %d\n", format.c_str(), n);
    std::printf("  rewarded completed %d, rewards paid %d\n", total.rewardedCompleted, total.rewardsPaid);
    for (auto& [scene, n] : total.rewardsBy) std::printf("    paid to %-18s %d\n", scene.c_str(), n);
    std::printf("  violations         %d\n", total.violationCount());
    for (auto& [kind, n] : total.violations) std::printf("    %-30s %d\n", kind.c_str(), n);
    for (auto& e : total.examples) std::printf("    e.g. %s\n", e.c_str());
    // Violations and failed workers both give exit code 1, so a run that lost figures cannot pass
    // on the sessions that remain.
    return workerFailed || total.violationCount() > 0 ? 1 : 0;
}
