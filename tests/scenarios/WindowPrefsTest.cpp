// The window's remembered place read from a damaged store: the real window (software GL, SDL's offscreen driver)
// warns once, and its quit writes the place over the damage, so the next start does not warn again.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {
// The warning texts of a trace file.
std::vector<std::string> Warnings(const std::filesystem::path& trace) {
    std::vector<std::string> out;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto r = nlohmann::json::parse(line, nullptr, false);
        if (r.is_object() && r.value("kind", "") == "log" && r.value("level", "") == "warning")
            out.push_back(r.value("text", ""));
    }
    return out;
}
} // namespace

TEST(WindowPrefsTest, ADamagedStoredSizeWarnsOnceAndIsWrittenOverAtQuit) {
    const auto dir = std::filesystem::temp_directory_path() / ("hm-window-prefs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto run = [&](const std::string& trace, std::vector<std::string> extra) {
        std::vector<std::string> args = {GameBinary().string(), "--quiet", "--data-dir", (dir / "data").string(),
                                         "--quit-after",        "0.2",     "--trace",    (dir / trace).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunProcess(args, dir, SoftwareGlEnvironment("offscreen"));
    };
    ProcessRun first = run("first.jsonl", {"--pref", "WindowWidth=abc", "--pref", "WindowHeight=600"});
    if (first.exitCode != 0 && !std::getenv("HM_REQUIRE_GL")) GTEST_SKIP() << "no window here: " << first.stderrText;
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    EXPECT_EQ(Warnings(dir / "first.jsonl"),
              std::vector<std::string>{
                  "The stored WindowWidth needs a whole number from 320 to 7680; 'abc' ignored, using 1280"});
    ProcessRun second = run("second.jsonl", {});
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    EXPECT_TRUE(Warnings(dir / "second.jsonl").empty()) << Warnings(dir / "second.jsonl").front();
    std::filesystem::remove_all(dir);
}
