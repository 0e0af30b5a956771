#include "platform/services/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {
std::string Why(int error) {
    if (error == ELOOP) return std::string(DataFolderLock::kFileName) + " is a symbolic link";
    return std::string(DataFolderLock::kFileName) + ": " + std::strerror(error);
}
} // namespace

DataFolderLock::~DataFolderLock() {
    Release();
}

DataFolderLock::Result DataFolderLock::Acquire(const std::filesystem::path& dir, std::string& holder) {
    Release();
    holder.clear();
    const std::string path = (dir / kFileName).string();
    // Close-on-exec: a spawned URL opener must not inherit the lock and hold the folder after we quit. No
    // link is followed: a planted one would lock (and write our id into) a file somewhere else.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A lock file we may only read still locks: flock needs no write access.
    if (fd < 0 && errno != ELOOP) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        holder = Why(errno);
        return Result::Unavailable;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        int error = errno;
        bool busy = error == EWOULDBLOCK;
        if (busy) {
            char buf[32] = {};
            ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
            for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) holder += buf[i];
        } else {
            holder = Why(error);
        }
        ::close(fd);
        return busy ? Result::Busy : Result::Unavailable;
    }
    // Who holds it, for the message a second instance prints; the lock itself is the flock, not this text.
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    fd_ = fd;
    return Result::Locked;
}

void DataFolderLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}
