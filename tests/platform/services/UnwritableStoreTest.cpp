// A preference file that can be read but not written: the store runs on a copy of what it holds, says once
// that changes will not be saved, and leaves the file as it was. Each condition also binds root (a dropped
// user, an immutable file, a file size limit, journals that are folders), so none of them skips in CI.
#include "platform/core/Log.h"
#include "platform/services/PreferenceStore.h"

#include "ChildProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>

namespace fs = std::filesystem;

namespace {
const std::string kGameData =
    R"({"LevelCompleted":6,"Coins":0,"TotalScores":0,"CharacterUnlocked":[true,true,false],"RemoveAds":false,)"
    R"("FirstTime":false})";
const std::string kFlags = R"({"FirstLoading":true,"MainMenu":true,"LevelSelection":true,)"
                           R"("CharacterSelection":true,"GarageSelection":false,"ModeSelection":false})";

// Sets or clears the immutable attribute; false where the file system or the caller cannot.
bool SetImmutable(const fs::path& file, bool on) {
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

// What the child checks after its condition is in place: the stored values read, one warning, no error,
// changes held in memory only.
std::string CheckReadOnlyStore(const fs::path& dir) {
    LogCapture log;
    auto store = PreferenceStore::Open(dir);
    std::string report;
    auto fail = [&](const std::string& what) { report += what + "; "; };
    if (!store->inMemory()) fail("the store claims to be on disk");
    if (store->GetString("GameData") != kGameData) fail("GameData reads '" + store->GetString("GameData") + "'");
    if (store->GetString("GameAnalytics") != kFlags)
        fail("GameAnalytics reads '" + store->GetString("GameAnalytics") + "'");
    int warnings = 0, errors = 0;
    for (const auto& l : log.lines()) {
        warnings += l.level == LogLevel::Warning;
        errors += l.level == LogLevel::Error;
    }
    if (warnings != 1 || errors != 0) {
        fail(std::to_string(warnings) + " warnings and " + std::to_string(errors) + " errors");
        for (const auto& l : log.lines()) report += "[" + l.text + "] ";
    } else if (log.lines().empty() || log.lines()[0].text.find("will not be saved") == std::string::npos) {
        fail("the warning does not say that changes are not saved: " + log.lines()[0].text);
    }
    if (!store->SetString("GameData", "changed in this run") || store->GetString("GameData") != "changed in this run")
        fail("a change does not read back");
    if (store->movedAside()) fail("the file was moved aside");
    return report;
}
} // namespace

TEST(UnwritableStore, WhatTheFileHoldsIsUsedAndTheFileIsLeftAsItWas) {
    struct Case {
        const char* name;
        // Puts the condition in place in the child (after the store was written); false: not possible here.
        std::function<bool(const fs::path& dir)> inChild;
        // Puts it in place in the parent, before the child starts; undone by `undo`.
        std::function<bool(const fs::path& dir)> inParent = [](const fs::path&) { return true; };
        std::function<void(const fs::path& dir)> undo = [](const fs::path&) {};
    };
    const std::vector<Case> cases = {
        {"read-only file", [](const fs::path&) { return geteuid() != 0 || DropRootToNobody(); },
         [](const fs::path& dir) {
             // The folder stays writable for the user the child runs as; only the file is not.
             fs::permissions(dir / "prefs.sqlite3",
                             fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return geteuid() != 0 || chown(dir.c_str(), kNobodyId, kNobodyId) == 0;
         },
         [](const fs::path& dir) {
             fs::permissions(dir / "prefs.sqlite3", fs::perms::owner_write, fs::perm_options::add);
         }},
        {"read-only folder", [](const fs::path&) { return geteuid() != 0 || DropRootToNobody(); },
         [](const fs::path& dir) {
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
             return true;
         },
         [](const fs::path& dir) { fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add); }},
        {"immutable file", [](const fs::path&) { return true; },
         [](const fs::path& dir) { return SetImmutable(dir / "prefs.sqlite3", true); },
         [](const fs::path& dir) { SetImmutable(dir / "prefs.sqlite3", false); }},
        {"the -wal is a folder", [](const fs::path&) { return true; },
         [](const fs::path& dir) { return fs::create_directory(dir / "prefs.sqlite3-wal"); }},
        {"the -shm is a folder", [](const fs::path&) { return true; },
         [](const fs::path& dir) { return fs::create_directory(dir / "prefs.sqlite3-shm"); }},
        {"a full disk",
         [](const fs::path&) {
             // No file may grow: every write the store tries fails as on a disk with no room left.
             signal(SIGXFSZ, SIG_IGN);
             rlimit limit{0, 0};
             return setrlimit(RLIMIT_FSIZE, &limit) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            auto store = PreferenceStore::Open(dir.path());
            ASSERT_TRUE(store->SetString("GameData", kGameData));
            ASSERT_TRUE(store->SetString("GameAnalytics", kFlags));
        }
        const std::string before = [&] {
            std::ifstream in(dir / "prefs.sqlite3", std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }();
        if (!c.inParent(dir.path())) {
            c.undo(dir.path());
            // Only where the machine cannot make the condition at all (no immutable attribute on this file
            // system); every other row still runs.
            std::cout << "[ SKIPPED  ] " << c.name << ": the condition cannot be made here\n";
            continue;
        }
        std::string report = RunInChild([&]() -> std::string {
            if (!c.inChild(dir.path())) return "the condition could not be made in the child";
            return CheckReadOnlyStore(dir.path());
        });
        c.undo(dir.path());
        EXPECT_EQ(report, "");
        std::ifstream in(dir / "prefs.sqlite3", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), before)
            << "the file changed";
        // Once the condition is gone the file opens as the store it always was.
        fs::remove_all(dir / "prefs.sqlite3-wal");
        fs::remove_all(dir / "prefs.sqlite3-shm");
        auto reopened = PreferenceStore::Open(dir.path());
        EXPECT_FALSE(reopened->inMemory());
        EXPECT_EQ(reopened->GetString("GameData"), kGameData);
    }
}
