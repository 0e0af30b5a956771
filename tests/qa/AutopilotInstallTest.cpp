// Where the autopilot exists: only where it is used (`--autopilot`, a scripted run), never in a player's run.
#include "platform/app/ScriptRunner.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "qa/Autopilot.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {
// A table of start-up conditions is checked against whether an autopilot object appears. The
// option and the ScriptRunner are in place before Autopilot::Install, then the first scene loads
// and the engine steps, since the object shows up only once frames run. Each row begins with an
// engine reset, so rows do not build on one another.
struct Case {
    const char* what;
    std::optional<std::string> option; // --autopilot
    bool scripted;
    bool exists;
    // The level the autopilot should hold, -1 when it stands idle; not compared where exists is
    // false.
    int level;
};

class AutopilotInstallTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};
} // namespace

TEST_F(AutopilotInstallTest, TheAutopilotExistsOnlyWhereItIsUsed) {
    const Case cases[] = {
        {"a player's run", std::nullopt, false, false, -1},
        {"a scripted run stands it by idle", std::nullopt, true, true, -1},
        {"--autopilot plays the level", std::string("4"), false, true, 4},
        {"--autopilot in a scripted run", std::string("2"), true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Reset();
        SceneManager::RegisterScene("Empty", [](Scene&) {});
        if (c.option) Application::SetOption("autopilot", *c.option);
        // Declared outside the condition so that the runner lives through Install and both steps,
        // and goes before the next row's reset.
        std::unique_ptr<ScriptRunner> runner;
        // An empty command list will do, as the runner's existence is all that separates the first
        // two rows.
        if (c.scripted) runner = std::make_unique<ScriptRunner>(std::vector<ScriptCommand>{}, 60);
        Autopilot::Install();
        SceneManager::LoadFirstScene();
        EXPECT_EQ(GameObject::Find("Autopilot"), nullptr) << "nothing is created before the first frame";
        Engine::Step(1.0f / 60.0f);
        Engine::Step(1.0f / 60.0f);
        EXPECT_EQ(GameObject::Find("Autopilot") != nullptr, c.exists);
        EXPECT_EQ(Autopilot::current() != nullptr, c.exists);
        if (c.exists) {
            EXPECT_EQ(Autopilot::current()->level, c.level);
        }
    }
}

TEST_F(AutopilotInstallTest, ABadLevelOptionQuitsWithoutAnAutopilot) {
    // Capturing begins before Install, so the message is caught whether it is logged there or
    // during the frame.
    LogCapture log;
    SceneManager::RegisterScene("Empty", [](Scene&) {});
    Application::SetOption("autopilot", "x");
    Autopilot::Install();
    SceneManager::LoadFirstScene();
    Engine::Step(1.0f / 60.0f);
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_EQ(GameObject::Find("Autopilot"), nullptr);
    EXPECT_TRUE(log.Contains("Autopilot: 'x' is not a level number from 0 to 9"));
}
