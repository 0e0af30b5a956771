/*
 * Creates a folder of its own for each object and deletes the tree on destruction, ignoring errors
 * so that cleanup never fails a test.
 */
#include "TempDir.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // The process id separates test processes running in parallel, and the counter separates
    // objects made within one clock tick.
    path_ = std::filesystem::temp_directory_path() /
            ("hm-services-" + std::to_string(getpid()) + "-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Tests may leave read-only folders behind; make them writable again so they can go.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ec);
    // The iterator visits only what lies inside path_, so the folder itself needs its own call.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}
