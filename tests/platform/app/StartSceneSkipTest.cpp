// The window's skip ahead to --start-scene: fixed steps until the scene is first active, then none for good.
#include "platform/app/StartSceneSkip.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "support/EngineReset.h"

#include <gtest/gtest.h>

namespace {
class StartSceneSkipTest : public ::testing::Test {
protected:
    void SetUp() override {
        hm_test::ResetEngineState();
        SceneManager::RegisterScene("First", [](Scene&) {});
        SceneManager::RegisterScene("Menu", [](Scene&) {});
        SceneManager::LoadFirstScene();
    }
    void TearDown() override { hm_test::ResetEngineState(); }

    // Loads a scene the way the game does: asked for during a frame, in place by its end.
    static void Open(const std::string& name) {
        SceneManager::LoadScene(name);
        Engine::Step(1.0f / 60.0f);
    }
};
} // namespace

TEST_F(StartSceneSkipTest, FixedStepsUntilTheSceneIsActiveThenNoneEvenWhenItIsLeft) {
    StartSceneSkip skip("Menu", 50);
    EXPECT_TRUE(skip.skipping());
    for (int i = 0; i < 3; ++i) {
        auto step = skip.FixedStep();
        ASSERT_TRUE(step);
        EXPECT_FLOAT_EQ(*step, 1.0f / 50.0f);
    }
    Open("Menu");
    EXPECT_FALSE(skip.FixedStep());
    EXPECT_FALSE(skip.skipping());
    // Back in an earlier scene the window keeps drawing at the measured step.
    Open("First");
    EXPECT_FALSE(skip.FixedStep());
}

TEST_F(StartSceneSkipTest, TheFirstSceneOrNoSceneSkipsNothing) {
    StartSceneSkip first("First", 60);
    EXPECT_FALSE(first.FixedStep());
    StartSceneSkip none("", 60);
    EXPECT_FALSE(none.skipping());
    EXPECT_FALSE(none.FixedStep());
}

TEST_F(StartSceneSkipTest, AnUnreachedSceneStopsTheSkipAtTheLimitWithAWarning) {
    LogCapture log;
    const int fps = 10;
    StartSceneSkip skip("Menu", fps);
    const int limitFrames = static_cast<int>(StartSceneSkip::kLimitSeconds) * fps;
    for (int i = 0; i < limitFrames; ++i) ASSERT_TRUE(skip.FixedStep()) << "frame " << i;
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(skip.FixedStep());
    EXPECT_FALSE(skip.skipping());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("'Menu' was not reached"), std::string::npos) << log.lines()[0].text;
}
