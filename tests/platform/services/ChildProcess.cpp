/*
 * Runs a check in a forked child and brings its text back through a pipe, with a leading marker
 * that tells an empty report from none at all.
 */
#include "ChildProcess.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

std::string RunInChild(const std::function<std::string()>& check) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t child = fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        close(fds[0]);
        std::string report = check();
        report = "|" + report; // a report that arrives at all starts with the marker
        const char* p = report.data();
        std::size_t left = report.size();
        while (left > 0) {
            ssize_t n = write(fds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    // The parent's copy of the write end must go, or the read below would never see the end of the
    // pipe.
    close(fds[1]);
    std::string got;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    // Reaped only after reading, since a long report could fill the pipe and block the child.
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return "the child died with signal " + std::to_string(WTERMSIG(status));
    if (got.empty() || got[0] != '|') return "the child exited without a report";
    return got.substr(1);
}

bool DropRootToNobody() {
    if (geteuid() != 0) return false;
    gid_t groups[] = {kNobodyId};
    // The user id goes last: without root, the group calls would fail.
    return setgroups(1, groups) == 0 && setgid(kNobodyId) == 0 && setuid(kNobodyId) == 0;
}
