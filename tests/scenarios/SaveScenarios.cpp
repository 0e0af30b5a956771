// Saves across processes: two instances on one data folder, and a store that cannot be written.
#include "ScenarioSupport.h"

#include "platform/services/DataFolderLock.h"
#include "platform/services/PreferenceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {
fs::path Script(const char* name) {
    return fs::path(HM_TEST_SOURCE_DIR) / "tests" / "scenarios" / name;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

fs::path FreshFolder(const std::string& stem) {
    auto dir =
        fs::temp_directory_path() / (stem + "-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir);
    return dir;
}

int CountAnalytics(const ScenarioRun& run, const std::string& p1) {
    int n = 0;
    for (auto& r : run.Of("analytics")) n += r["p1"] == p1;
    return n;
}

// A game that reads its script from a pipe: it takes the data folder, then waits for the script.
class WaitingGame {
public:
    WaitingGame(const fs::path& data, const fs::path& trace) {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::vector<std::string> args = {GameBinary().string(), "--headless",  "--quiet",
                                         "--data-dir",          data.string(), "--trace",
                                         trace.string(),        "--script",    "-"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[0]);
        input_ = fds[1];
    }
    ~WaitingGame() {
        if (input_ >= 0) close(input_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    // Hands over the script and waits for the run to end; the exit code.
    int Run(const std::string& script) {
        for (std::size_t done = 0; done < script.size();) {
            ssize_t n = write(input_, script.data() + done, script.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        close(input_);
        input_ = -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
};

// True once some process holds the folder's lock (checked without taking it for long).
bool FolderTaken(const fs::path& data) {
    int fd = open((data / DataFolderLock::kFileName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool taken = flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!taken) flock(fd, LOCK_UN);
    close(fd);
    return taken;
}
} // namespace

// The first instance holds the folder for its whole run: a second one on that folder is refused at once with
// a message naming it, one on another folder runs beside it, and the folder is free again after the first.
TEST(scenario, saves_two_instances_on_one_data_folder) {
    const fs::path data = FreshFolder("hm-two-instances");
    const fs::path firstTrace = data.parent_path() / (data.filename().string() + "-first.jsonl");
    WaitingGame first(data, firstTrace);
    ASSERT_TRUE(first.started());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!FolderTaken(data) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(FolderTaken(data)) << "the first instance never took the folder";

    ScenarioRun second = RunScenario(Script("launch_first_run.txt"), {"--data-dir", data.string()});
    EXPECT_EQ(second.exitCode, 4) << second.stderrText;
    EXPECT_NE(second.stderrText.find("'" + data.string() + "'"), std::string::npos) << second.stderrText;
    EXPECT_NE(second.stderrText.find("in use by another instance"), std::string::npos) << second.stderrText;
    EXPECT_TRUE(second.Of("scene").empty()) << "the refused instance started the game";
    EXPECT_EQ(CountAnalytics(second, "First_Loading"), 0);

    ScenarioRun elsewhere = RunScenario(Script("launch_first_run.txt"), {});
    EXPECT_EQ(elsewhere.exitCode, 0) << elsewhere.stderrText;
    EXPECT_EQ(CountAnalytics(elsewhere, "First_Loading"), 1);

    EXPECT_EQ(first.Run(Slurp(Script("launch_first_run.txt"))), 0);
    std::string firstRun = Slurp(firstTrace);
    EXPECT_NE(firstRun.find("\"p1\":\"First_Loading\""), std::string::npos);

    // After the first quit the folder is free, and its one-time events stay sent.
    ScenarioRun later = RunScenario(Script("launch_second_run.txt"), {"--data-dir", data.string()});
    EXPECT_EQ(later.exitCode, 0) << later.stderrText;
    EXPECT_EQ(CountAnalytics(later, "First_Loading"), 0);
    EXPECT_EQ(CountAnalytics(later, "Main_Menu"), 0);
    if (!::testing::Test::HasFailure()) {
        for (auto* r : {&second, &elsewhere, &later}) fs::remove_all(r->dir);
        fs::remove_all(data);
        fs::remove(firstTrace);
    }
}

// A dangling link planted as the lock file: the lock cannot be taken, so the game says why and stops as when
// another game holds the folder (a second one would otherwise run beside it), and makes nothing where it points.
TEST(scenario, saves_unlockable_data_folder_is_refused) {
    const fs::path data = FreshFolder("hm-unlockable");
    const fs::path target = data.parent_path() / (data.filename().string() + "-lock-target");
    fs::create_symlink(target, data / DataFolderLock::kFileName);

    ScenarioRun run = RunScenario(Script("launch_first_run.txt"), {"--data-dir", data.string()});
    EXPECT_EQ(run.exitCode, 4) << run.stderrText;
    EXPECT_NE(run.stderrText.find("'" + data.string() + "'"), std::string::npos) << run.stderrText;
    EXPECT_NE(run.stderrText.find("symbolic link"), std::string::npos) << run.stderrText;
    EXPECT_TRUE(run.Of("scene").empty()) << "the game started without its lock";
    EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    EXPECT_FALSE(fs::exists(data / PreferenceStore::kFileName));
    if (!::testing::Test::HasFailure()) {
        fs::remove_all(run.dir);
        fs::remove_all(data);
    }
}

// Another program keeps the preference file to itself (SQLite's exclusive locking mode) when the game starts
// and lets go soon after: the launch reads the progress without waiting, warns once, and the quit's saves
// land in the file once it is free.
TEST(scenario, saves_store_locked_at_launch_lands_once_free) {
    const fs::path data = FreshFolder("hm-locked");
    const fs::path file = data / PreferenceStore::kFileName;
    {
        auto store = PreferenceStore::Open(data);
        store->SetString("GameData", R"({"LevelCompleted":3,"Coins":0,"TotalScores":0,)"
                                     R"("CharacterUnlocked":[true,false,true],"RemoveAds":false,"FirstTime":false})");
        store->SetString("GameAnalytics",
                         R"({"FirstLoading":true,"MainMenu":false,"LevelSelection":false,)"
                         R"("CharacterSelection":false,"GarageSelection":false,"ModeSelection":false})");
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
              SQLITE_OK);

    // The other program lets go once the game shows its first scene.
    const fs::path trace = data.parent_path() / (data.filename().string() + ".jsonl");
    std::atomic<bool> done{false};
    std::thread release([&] {
        while (!done && Slurp(trace).find("\"kind\":\"scene\"") == std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        sqlite3_close(other);
    });
    ProcessRun run = RunProcess({GameBinary().string(), "--headless", "--quiet", "--data-dir", data.string(), "--trace",
                                 trace.string(), "--script", Script("saves_read_only_store.txt").string()},
                                data.parent_path());
    done = true;
    release.join();
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;

    const std::string records = Slurp(trace);
    std::vector<nlohmann::json> warnings, errors;
    for (std::size_t at = 0, end; at < records.size(); at = end + 1) {
        end = records.find('\n', at);
        if (end == std::string::npos) end = records.size();
        auto r = nlohmann::json::parse(records.substr(at, end - at), nullptr, false);
        if (r.is_object() && r.value("kind", "") == "log" && r["level"] == "warning") warnings.push_back(r);
        if (r.is_object() &&
            (r.value("kind", "") == "error" || (r.value("kind", "") == "log" && r["level"] == "error")))
            errors.push_back(r);
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0]["text"].get<std::string>().find("saved as soon as it is free"), std::string::npos)
        << warnings[0];
    EXPECT_TRUE(errors.empty()) << errors.front();

    auto store = PreferenceStore::Open(data);
    EXPECT_NE(store->GetString("GameData").find("\"LevelCompleted\":3"), std::string::npos);
    EXPECT_NE(store->GetString("GameAnalytics").find("\"MainMenu\":true"), std::string::npos)
        << "the flag set in this run is in the file";
    if (!::testing::Test::HasFailure()) {
        store.reset();
        fs::remove_all(data);
        fs::remove(trace);
    }
}

// The store's journal is a folder, so the file cannot be written: the game runs on what it holds (progress
// and one-time flags), warns once, sends no one-time event again, and leaves the file as it was.
TEST(scenario, saves_unwritable_store_keeps_progress_and_flags) {
    const fs::path data = FreshFolder("hm-unwritable");
    {
        auto store = PreferenceStore::Open(data);
        store->SetString("GameData", R"({"LevelCompleted":3,"Coins":0,"TotalScores":0,)"
                                     R"("CharacterUnlocked":[true,false,true],"RemoveAds":false,"FirstTime":false})");
        store->SetString("GameAnalytics",
                         R"({"FirstLoading":true,"MainMenu":true,"LevelSelection":false,)"
                         R"("CharacterSelection":false,"GarageSelection":false,"ModeSelection":false})");
    }
    const std::string before = Slurp(data / "prefs.sqlite3");
    fs::create_directory(data / "prefs.sqlite3-wal");

    ScenarioRun run = RunScenario(Script("saves_read_only_store.txt"), {"--data-dir", data.string()});
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(run.Of("error").empty()) << run.Of("error").front().dump();
    EXPECT_EQ(CountAnalytics(run, "First_Loading"), 0);
    EXPECT_EQ(CountAnalytics(run, "Main_Menu"), 0);
    int notSaved = 0;
    for (auto& r : run.Of("log"))
        if (r["level"] == "warning" && r["text"].get<std::string>().find("will not be saved") != std::string::npos)
            ++notSaved;
    EXPECT_EQ(notSaved, 1);
    EXPECT_EQ(Slurp(data / "prefs.sqlite3"), before);
    if (!::testing::Test::HasFailure()) {
        fs::remove_all(run.dir);
        fs::remove_all(data);
    }
}
