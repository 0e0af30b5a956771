// The data folder lock: one holder per folder across processes, released with its holder, folders apart.
#include "platform/services/DataFolderLock.h"

#include "ChildProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(DataFolderLock, ASecondHolderOfTheSameFolderIsToldWhoHasIt) {
    TempDir dir;
    std::string holder;
    DataFolderLock first;
    ASSERT_EQ(first.Acquire(dir.path(), holder), DataFolderLock::Result::Locked);
    EXPECT_TRUE(first.held());

    // Another process: flock locks belong to open files, so a child's own open conflicts like another game.
    std::string report = RunInChild([&]() -> std::string {
        DataFolderLock second;
        std::string who;
        // Busy is the one right answer here; Unavailable would mean that the lock could not be
        // tried at all.
        if (second.Acquire(dir.path(), who) != DataFolderLock::Result::Busy) return "the second lock was granted";
        // The child's parent is the test process, which holds the lock, so its process id is what
        // the lock must name.
        if (who != std::to_string(getppid())) return "the holder read as '" + who + "'";
        return "";
    });
    EXPECT_EQ(report, "");

    // Released, the folder is free for the next one.
    first.Release();
    EXPECT_FALSE(first.held());
    report = RunInChild([&]() -> std::string {
        DataFolderLock second;
        std::string who;
        return second.Acquire(dir.path(), who) == DataFolderLock::Result::Locked ? "" : "not granted after release";
    });
    EXPECT_EQ(report, "");
}

// The child takes the lock, reports one byte through the pipe and sleeps until it is killed, so it
// has no chance to call Release.
TEST(DataFolderLock, AKilledHolderLeavesTheFolderFree) {
    TempDir dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DataFolderLock lock;
        std::string who;
        char ok = lock.Acquire(dir.path(), who) == DataFolderLock::Result::Locked ? 'y' : 'n';
        if (write(fds[1], &ok, 1) != 1) _exit(3);
        pause();
        _exit(0);
    }
    // With this copy closed, a child that dies early ends the read below instead of leaving it
    // waiting.
    close(fds[1]);
    char ok = 0;
    // The byte is sent after Acquire, so once it arrives the lock is known to be taken.
    ASSERT_EQ(read(fds[0], &ok, 1), 1);
    close(fds[0]);
    ASSERT_EQ(ok, 'y');
    DataFolderLock mine;
    std::string holder;
    EXPECT_EQ(mine.Acquire(dir.path(), holder), DataFolderLock::Result::Busy);
    EXPECT_EQ(holder, std::to_string(child));
    kill(child, SIGKILL);
    // Waiting for the child makes sure its files are closed, and the lock with them, before the
    // next try.
    waitpid(child, nullptr, 0);
    // The same object that was told Busy can try again.
    EXPECT_EQ(mine.Acquire(dir.path(), holder), DataFolderLock::Result::Locked);
}

TEST(DataFolderLock, FoldersAreIndependentAndAFolderWithoutALockFileIsReported) {
    TempDir a, b;
    std::string holder;
    DataFolderLock first, second;
    EXPECT_EQ(first.Acquire(a.path(), holder), DataFolderLock::Result::Locked);
    EXPECT_EQ(second.Acquire(b.path(), holder), DataFolderLock::Result::Locked);

    DataFolderLock missing;
    // Acquire does not create the folders on the way, and it reports this apart from Busy.
    EXPECT_EQ(missing.Acquire(a / "no" / "such" / "folder", holder), DataFolderLock::Result::Unavailable);
    EXPECT_FALSE(missing.held());
}

// The lock file must not reach programs the game starts (the URL opener): they would hold the folder.
TEST(DataFolderLock, TheLockIsNotInheritedAcrossExec) {
    TempDir dir;
    DataFolderLock lock;
    std::string holder;
    ASSERT_EQ(lock.Acquire(dir.path(), holder), DataFolderLock::Result::Locked);
    bool found = false, inherited = false;
    // Looks through the open descriptors past the three standard ones for the lock file; numbers
    // not in use fail in fcntl and are skipped.
    for (int fd = 3; fd < 1024; ++fd) {
        int flags = fcntl(fd, F_GETFD);
        if (flags < 0) continue;
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        std::error_code ec;
        if (fs::read_symlink(link, ec) != dir / DataFolderLock::kFileName) continue;
        found = true;
        // One descriptor without the close-on-exec flag is enough to fail the test, even if others
        // have it.
        inherited = inherited || !(flags & FD_CLOEXEC);
    }
    // Without this, a search that matched no descriptor would pass as not inherited.
    EXPECT_TRUE(found);
    EXPECT_FALSE(inherited);
}

// A link planted as the lock file is never followed: nothing is made or written where it points, and the lock is
// refused with the reason, for the game to stop rather than run beside a second one.
TEST(DataFolderLock, ALinkInPlaceOfTheLockFileIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        bool targetExists;
    };
    for (const Case& c : {Case{"a dangling link", false}, Case{"a link to someone else's file", true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path target = dir / "elsewhere.txt";
        if (c.targetExists) {
            FILE* f = std::fopen(target.c_str(), "w");
            std::fputs("theirs\n", f);
            std::fclose(f);
        }
        fs::create_symlink(target, dir / DataFolderLock::kFileName);
        DataFolderLock lock;
        std::string why;
        EXPECT_EQ(lock.Acquire(dir.path(), why), DataFolderLock::Result::Unavailable);
        EXPECT_FALSE(lock.held());
        EXPECT_NE(why.find("symbolic link"), std::string::npos) << why;
        EXPECT_EQ(fs::exists(target), c.targetExists);
        if (c.targetExists) {
            EXPECT_EQ(fs::file_size(target), 7u);
        }
    }
}
