// The binary's command line and start-up refusals: an unknown or misspelt option, and a window asked for where
// there is no display. Each is one clear message and exit code 2, before anything runs.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {
struct GameRun {
    int exitCode = -1;
    std::string stderrText;
};

// Runs the game with `args`, the environment minus `unset`, stderr captured; killed after 60 s if it hangs.
GameRun RunGame(const std::filesystem::path& dir, const std::vector<std::string>& args,
                const std::vector<std::string>& unset) {
    std::filesystem::create_directories(dir);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool drop = false;
        for (const auto& name : unset) drop = drop || entry.rfind(name + "=", 0) == 0;
        if (!drop) env.push_back(entry);
    }
    env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<std::string> argvText = {"/usr/bin/timeout", "60", GameBinary().string()};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const auto errPath = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    GameRun run;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        run.stderrText = std::string("cannot start: ") + std::strerror(rc);
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errPath);
    std::stringstream ss;
    ss << in.rdbuf();
    run.stderrText = ss.str();
    return run;
}

std::filesystem::path Dir(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("hm-cli-" + name + "-" + std::to_string(::getpid()));
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}
} // namespace

TEST(CommandLineTest, AnUnknownOrMisspeltOptionIsNamedWithTheUsageAndExitsTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    const Case cases[] = {
        {{"--headless", "--bogus", "3"}, "--bogus"},
        {{"--headless", "--mpa", "x.png"}, "--mpa"},
        {{"--headles", "--max-seconds", "1"}, "--headles"},
        {{"--headless", "--max-second=1"}, "--max-second"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        const auto dir = Dir("opt" + std::to_string(n++));
        std::vector<std::string> args = c.args;
        args.push_back("--data-dir");
        args.push_back((dir / "data").string());
        GameRun run = RunGame(dir, args, {});
        EXPECT_EQ(run.exitCode, 2);
        auto lines = Lines(run.stderrText);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "housemouse: unknown option '" + c.named + "'");
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1].rfind("usage: housemouse", 0), 0u) << lines[1];
        EXPECT_NE(run.stderrText.find("--remote-config-url"), std::string::npos) << "the game's options are listed";
        EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "nothing ran";
        std::filesystem::remove_all(dir);
    }
}

TEST(CommandLineTest, AStartSceneThatIsNoSceneIsNamedWithTheScenesAndExitsTwo) {
    const auto dir = Dir("start-scene");
    GameRun run = RunGame(dir, {"--headless", "--start-scene", "MainMneu", "--data-dir", (dir / "data").string()}, {});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.stderrText.find("--start-scene: no scene is named 'MainMneu'"), std::string::npos) << run.stderrText;
    EXPECT_NE(run.stderrText.find("FirstLoading, MainMenu"), std::string::npos) << "the scenes are listed";
    EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "nothing ran";
    std::filesystem::remove_all(dir);
}

TEST(CommandLineTest, AWindowWithNoDisplayAndNoDriverAskedForSaysSoAndExitsTwo) {
    const auto dir = Dir("nodisplay");
    GameRun run = RunGame(dir, {"--quit-after", "2", "--quiet", "--data-dir", (dir / "data").string()},
                          {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(run.exitCode, 2) << run.stderrText;
    EXPECT_NE(run.stderrText.find("no display was found"), std::string::npos) << run.stderrText;
    EXPECT_NE(run.stderrText.find("--headless"), std::string::npos) << run.stderrText;
    EXPECT_NE(run.stderrText.find("xvfb-run"), std::string::npos) << run.stderrText;
    std::filesystem::remove_all(dir);
}
