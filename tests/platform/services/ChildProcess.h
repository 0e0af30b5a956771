// Runs a check in a forked child (for conditions that must not touch the test process: a dropped user, a
// file size limit, a kill) and hands back what it reported: empty when every check in it held.
#pragma once

#include <functional>
#include <string>

// The child's report, or why it gave none (it died, or exited without reporting).
std::string RunInChild(const std::function<std::string()>& check);

// In a child of a root test: becomes the unprivileged user, so file permissions bind as they do for a
// player. False (and nothing changes) when the process is not root or the switch fails.
bool DropRootToNobody();
// The user DropRootToNobody becomes.
constexpr unsigned kNobodyId = 65534;
