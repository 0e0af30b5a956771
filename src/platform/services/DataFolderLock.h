// An exclusive lock on a data folder for the life of the process (flock on a file inside it): two processes
// on one folder would each save their own stale records over the other's and send the one-time events twice.
#pragma once

#include <filesystem>
#include <string>

class DataFolderLock {
public:
    static constexpr const char* kFileName = "instance.lock";

    // Locked: held until this object goes. Busy: another process holds it (`holder` says which, when it
    // wrote its id). Unavailable: the lock cannot be taken for another reason (`holder` then says why): the
    // folder cannot be kept from a second game, so it must not be used either.
    enum class Result { Locked, Busy, Unavailable };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    Result Acquire(const std::filesystem::path& dir, std::string& holder);
    void Release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
