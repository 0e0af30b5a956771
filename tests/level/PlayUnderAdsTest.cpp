// Play while a full-screen ad covers it: keys act on nothing (Escape does not resume under the pause ad, W does
// not walk), and the level's clock stands still behind an app-open ad and in the background.
#include "state/GameTestSupport.h"

#include "level/GamePlayHandler.h"
#include "level/TimeHandler.h"
#include "level/UIManager.h"
#include "platform/core/Input.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/AdPolicy.h"
#include "platform/services/ads/AdServices.h"

using gametest::GameTest;

namespace {
class PlayUnderAdsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        AdServices::Reset();
        AdServices::Install();
    }
    // The level is up, its timer running and the mouse placed; the networks have their ads.
    void Play(int level) {
        StartGameAt("MainMenu");
        Seconds(1.5);
        GameManager::instance->LevelSelected = level;
        GameManager::instance->ChangeScene("GamePlay");
        Frames(2);
        UIManager::instance->CloseStartObjectivePanelBtn();
        // Past the opening cut-scene: the mouse is placed.
        GameObject& mouse = *GamePlayHandler::instance->Player;
        for (int i = 0; i < 60 && !mouse.activeInHierarchy(); ++i) Seconds(0.5);
        Seconds(0.5);
        ASSERT_TRUE(mouse.activeInHierarchy());
        ASSERT_FALSE(AdOverlay::IsFullScreenShowing());
    }
    static void Press(const char* key) {
        Input::SetKey(key, true);
        Frames(1);
        Input::SetKey(key, false);
        Frames(1);
    }
    static std::string FullScreenFormat() {
        auto ad = AdOverlay::FullScreen();
        return ad ? AdPolicy::FormatName(ad->format) : "";
    }
};
} // namespace

TEST_F(PlayUnderAdsTest, EscapeUnderThePauseAdDoesNotResume) {
    Play(1);
    UIManager& ui = *UIManager::instance;
    Press("Escape");
    ASSERT_TRUE(ui.PausePanel->activeSelf());
    ASSERT_EQ(FullScreenFormat(), "interstitial") << "the pause interstitial";
    Press("Escape");
    EXPECT_TRUE(ui.PausePanel->activeSelf()) << "the key acted under the ad";
    EXPECT_FLOAT_EQ(Time::timeScale(), GameManager::PausedTimeScale);
    Seconds(5.5); // the ad closes
    ASSERT_EQ(FullScreenFormat(), "");
    Press("Escape");
    EXPECT_FALSE(ui.PausePanel->activeSelf()) << "with the ad gone the key resumes";
}

TEST_F(PlayUnderAdsTest, AnAppOpenAdOnReturnCostsTheLevelNoTimeAndTheMouseDoesNotWalk) {
    Play(1);
    TimeHandler& timer = *TimeHandler::instance;
    GameObject& mouse = *GamePlayHandler::instance->Player;
    ASSERT_TRUE(mouse.activeInHierarchy());
    Input::SetKey("W", true);
    Frames(1);
    const float timeLeft = timer.timeLeft;
    const Vector3 at = mouse.transform().position();
    Application::SetAppState(true);
    Seconds(2.0); // in the background
    EXPECT_FLOAT_EQ(timer.timeLeft, timeLeft);
    Application::SetAppState(false);
    Frames(3); // the network hears of the return and shows its ad
    ASSERT_EQ(FullScreenFormat(), "appopen");
    const float underAd = timer.timeLeft;
    const Vector3 atAd = mouse.transform().position();
    EXPECT_NEAR(underAd, timeLeft, 3.0f / 60.0f);
    Seconds(2.0);
    EXPECT_FLOAT_EQ(timer.timeLeft, underAd) << "the app-open ad cost the level its seconds";
    EXPECT_LT(glm::distance(mouse.transform().position(), atAd), 1e-4f) << "W walked the mouse under the ad";
    Seconds(1.5); // the ad is gone: the clock runs and the held key walks again
    ASSERT_EQ(FullScreenFormat(), "");
    EXPECT_LT(timer.timeLeft, timeLeft);
    EXPECT_GT(glm::distance(mouse.transform().position(), at), 0.1f);
    Input::SetKey("W", false);
}
