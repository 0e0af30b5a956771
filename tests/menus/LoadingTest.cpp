/*
 * Follows the Loading scene from its first frames to the switch to GamePlay. It checks the
 * banners, then that the label stays untouched for nearly four seconds, then samples label and
 * slider at the end of each frame until the scene is replaced. The samples must rise from 0 to 1
 * and agree with each other.
 */
#include "state/GameTestSupport.h"

#include "menus/LoadingHandler.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using gametest::GameTest;

TEST_F(GameTest, LoadingWaitsFourSecondsThenLoadsPlayInTheBackground) {
    StartGameAt("MainMenu");
    GameManager::instance->LevelSelected = 2;
    trace->Clear();
    GameManager::instance->ChangeScene("Loading");
    Frames(2);
    ASSERT_EQ(SceneManager::GetActiveScene().name, "Loading");
    const double start = Time::time();
    // The loading-screen banners at scene start, big banner first.
    std::vector<std::string> ops;
    for (auto& r : trace->Of("ad")) ops.push_back(r.fields["op"]);
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[ops.size() - 2], "ShowBigBanner");
    EXPECT_EQ(ops.back(), "ShowBanner");

    auto* handler = FindObjectOfType<LoadingHandler>();
    ASSERT_NE(handler, nullptr);
    Text& label = *handler->Progress;
    Slider& bar = *handler->slider;
    const std::string authored = label.text;
    // Just short of the four seconds, so progress must not have started yet.
    Seconds(3.9);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Loading");
    EXPECT_EQ(label.text, authored);
    // What the screen shows at the end of each frame, just before a finished load replaces it.
    std::vector<std::string> shown;
    std::vector<float> values;
    // The scene swap destroys both objects while the hook is still installed. These references
    // then test false, where the plain label and bar would dangle.
    Ref<Text> labelRef(label);
    Ref<Slider> barRef(bar);
    int hook = Engine::AddPhaseHook(EnginePhase::EndOfFrame, [&] {
        if (!labelRef || !barRef) return;
        if (shown.empty() || shown.back() != labelRef->text) {
            shown.push_back(labelRef->text);
            values.push_back(barRef->value());
        }
    });
    // Seeding with the authored text keeps the hook from recording it as progress during the
    // remaining wait. The seed is dropped again after the loop.
    shown.push_back(authored);
    values.push_back(bar.value());
    while (SceneManager::GetActiveScene().name == "Loading" && Time::time() - start < 6.0) Frames(1);
    // The hook captures locals by reference, so it must be gone before they leave scope.
    Engine::RemovePhaseHook(hook);
    shown.erase(shown.begin());
    values.erase(values.begin());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "GamePlay");
    double playAt = -1;
    for (auto& r : trace->Of("scene"))
        if (r.fields["name"] == "GamePlay") playAt = r.time;
    EXPECT_GE(playAt - start, 4.0);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "0");
    // Every value shown is the slider's value, rising to full; no percent sign.
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_FLOAT_EQ(std::stof(shown[i]), values[i]);
        EXPECT_EQ(shown[i].find('%'), std::string::npos);
        if (i > 0) {
            EXPECT_GT(values[i], values[i - 1]);
        }
    }
    // Progress is shown as a fraction, so full reads 1 and not 100.
    EXPECT_EQ(shown.back(), "1");
    EXPECT_EQ(GameManager::instance->LevelSelected, 2);
}
