// Every `*.script` under this folder is a test `scenario.<name>`: the game runs it headless and must exit with
// the code its `# exit:` line names (0 when none) and write a well-formed trace ending in `quit`.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {
class ScriptScenario : public ::testing::Test {
public:
    explicit ScriptScenario(std::filesystem::path script) : script_(std::move(script)) {}
    void TestBody() override {
        std::vector<std::string> args;
        int expected = 0;
        ReadDirectives(script_, args, expected);
        ScenarioRun run = RunScenario(script_, args);
        EXPECT_EQ(run.exitCode, expected) << script_ << "\n" << run.stderrText;
        EXPECT_TRUE(run.badLines.empty()) << "malformed trace line: " << run.badLines.front();
        if (expected == 0 || expected == 3) {
            ASSERT_FALSE(run.trace.empty()) << run.stderrText;
            EXPECT_EQ(run.trace.back()["kind"], "quit") << "the quit lifecycle ran to the end";
            // Time only moves forward.
            for (size_t i = 1; i < run.trace.size(); ++i)
                ASSERT_LE(run.trace[i - 1]["frame"].get<int64_t>(), run.trace[i]["frame"].get<int64_t>());
        }
        if (!HasFailure()) std::filesystem::remove_all(run.dir);
    }

private:
    std::filesystem::path script_;
};

std::string TestName(const std::filesystem::path& root, const std::filesystem::path& p) {
    std::string name = std::filesystem::relative(p, root).replace_extension().string();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// Registered while the program starts, so test listing (and CTest discovery) sees one test per script.
const bool registered = [] {
    std::filesystem::path root = std::filesystem::path(HM_TEST_SOURCE_DIR) / "tests" / "scenarios";
    std::vector<std::filesystem::path> scripts;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".script") scripts.push_back(it->path());
    std::sort(scripts.begin(), scripts.end());
    for (const auto& s : scripts) {
        ::testing::RegisterTest("scenario", TestName(root, s).c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                // GoogleTest takes ownership of the test it is handed.
                                [s]() -> ::testing::Test* { return std::make_unique<ScriptScenario>(s).release(); });
    }
    return true;
}();
} // namespace
