// Symbolic links planted in the data folder in place of our SQLite files: nothing outside the folder is made,
// written or left beside a link's target; a link in the file's place is moved aside with one warning; a data
// folder that is itself reached through a link works as any other.
#include "platform/core/Log.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/PreferenceStore.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace fs = std::filesystem;

namespace {
// Every entry below `dir` (links not followed) with its bytes, to tell that nothing there changed.
std::map<std::string, std::string> Contents(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::string bytes;
        if (e.is_symlink()) {
            bytes = "link to " + fs::read_symlink(e.path()).string();
        } else if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        out[fs::relative(e.path(), dir).string()] = bytes;
    }
    return out;
}

std::vector<fs::path> MovedAside(const fs::path& dir, const std::string& file) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(file + ".damaged-", 0) == 0) out.push_back(e.path());
    return out;
}

int Warnings(const LogCapture& log) {
    int n = 0;
    for (const auto& l : log.lines()) n += l.level == LogLevel::Warning;
    return n;
}

// A data folder and, beside it, a folder of someone else's that links in the data folder point into.
struct Folders {
    TempDir root;
    fs::path data = root / "data";
    fs::path elsewhere = root / "elsewhere";
    Folders() {
        fs::create_directories(data);
        fs::create_directories(elsewhere);
    }
};

struct LinkCase {
    const char* name;
    // Plants the link; `file` is the store's file name in the data folder.
    std::function<void(const Folders&, const std::string& file)> plant;
    // The link stands in the file's own place (moved aside) rather than in a journal's.
    bool mainFile;
};

const std::vector<LinkCase>& LinkCases() {
    static const std::vector<LinkCase> cases = {
        {"a dangling link",
         [](const Folders& f, const std::string& file) {
             fs::create_symlink(f.elsewhere / "made-by-the-game.sqlite3", f.data / file);
         },
         true},
        {"a link to another database of our schema",
         [](const Folders& f, const std::string& file) { fs::create_symlink(f.elsewhere / file, f.data / file); },
         true},
        {"a relative link out of the folder",
         [](const Folders& f, const std::string& file) { fs::create_symlink("../elsewhere/" + file, f.data / file); },
         true},
        // As a journal that is a named pipe: the file is read, and left as it is.
        {"a dangling link as the write-ahead log",
         [](const Folders& f, const std::string& file) {
             PreferenceStore::Open(f.data);
             fs::create_symlink(f.elsewhere / "made-by-the-game-wal", f.data / (file + "-wal"));
         },
         false},
    };
    return cases;
}
} // namespace

TEST(LinkedStore, PreferencesNeverFollowALink) {
    for (const auto& c : LinkCases()) {
        SCOPED_TRACE(c.name);
        Folders f;
        {
            auto theirs = PreferenceStore::Open(f.elsewhere);
            ASSERT_TRUE(theirs->SetString("GameData", "theirs"));
        }
        const auto before = Contents(f.elsewhere);
        c.plant(f, PreferenceStore::kFileName);
        LogCapture log;
        {
            auto store = PreferenceStore::Open(f.data);
            EXPECT_EQ(Warnings(log), 1);
            EXPECT_EQ(store->GetString("GameData"), "");
            store->SetString("GameData", "ours");
            EXPECT_EQ(store->GetString("GameData"), "ours");
            if (c.mainFile) {
                EXPECT_FALSE(store->inMemory());
                ASSERT_EQ(log.lines().size(), 1u);
                EXPECT_NE(log.lines()[0].text.find("symbolic link"), std::string::npos) << log.lines()[0].text;
            }
        }
        EXPECT_EQ(Contents(f.elsewhere), before);
        if (c.mainFile) {
            auto aside = MovedAside(f.data, PreferenceStore::kFileName);
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_TRUE(fs::is_symlink(aside[0]));
            // The fresh file is the store's own, and keeps what it was given.
            EXPECT_FALSE(fs::is_symlink(f.data / PreferenceStore::kFileName));
            EXPECT_EQ(PreferenceStore::Open(f.data)->GetString("GameData"), "ours");
        }
    }
}

TEST(LinkedStore, TheAnalyticsQueueNeverFollowsALink) {
    for (const auto& c : LinkCases()) {
        if (!c.mainFile) continue;
        SCOPED_TRACE(c.name);
        Folders f;
        {
            AnalyticsService theirs;
            theirs.Open(f.elsewhere, "");
            ASSERT_TRUE(theirs.AddProgressionEvent("start", "Theirs"));
            theirs.Shutdown();
        }
        const auto before = Contents(f.elsewhere);
        c.plant(f, AnalyticsService::kFileName);
        LogCapture log;
        AnalyticsService service;
        EXPECT_TRUE(service.Open(f.data, ""));
        EXPECT_EQ(service.pendingCount(), 0);
        EXPECT_TRUE(service.AddProgressionEvent("start", "Main_Menu"));
        EXPECT_EQ(service.pendingCount(), 1);
        service.Shutdown();
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find("symbolic link"), std::string::npos) << log.lines()[0].text;
        EXPECT_EQ(Contents(f.elsewhere), before);
        EXPECT_EQ(MovedAside(f.data, AnalyticsService::kFileName).size(), 1u);
    }
}

// The player's own link to the folder (a home on another disk) is no planted file: the store opens on it.
TEST(LinkedStore, AFolderReachedThroughALinkIsUsedAsItIs) {
    TempDir root;
    fs::create_directories(root / "real");
    fs::create_directory_symlink(root / "real", root / "via");
    LogCapture log;
    {
        auto store = PreferenceStore::Open(root / "via");
        EXPECT_FALSE(store->inMemory());
        EXPECT_TRUE(store->SetString("GameData", "kept"));
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
    EXPECT_TRUE(fs::is_regular_file(root / "real" / PreferenceStore::kFileName));
    EXPECT_EQ(PreferenceStore::Open(root / "real")->GetString("GameData"), "kept");
}
