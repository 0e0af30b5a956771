// Video buttons and scene changes: a video asked for in the frame that leaves the screen would play over the
// next one and lose its reward, so video buttons ignore presses while a scene load is pending.
#include "state/GameTestSupport.h"

#include "level/UIManager.h"
#include "monetization/MediationNetworks.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/AdPolicy.h"
#include "platform/services/ads/AdServices.h"
#include "platform/ui/Button.h"

#include <functional>

using gametest::GameTest;

namespace {
class VideoButtonTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        AdServices::Reset();
        AdServices::Install();
        // Only rewarded videos fill: an interstitial on the way out must not be what keeps the video away.
        AdPolicy::SetFill(MediationNetworks::First(), AdFormat::Interstitial, AdPolicy::kAllTiers, AdAnswer::No());
        AdPolicy::SetFill(MediationNetworks::Second(), AdFormat::Interstitial, AdPolicy::kAllTiers, AdAnswer::No());
    }
    static void Press(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        go->GetComponent<Button>()->Press();
    }
};
} // namespace

TEST_F(VideoButtonTest, AVideoPressedInTheFrameThatLeavesTheScreenIsIgnored) {
    struct Case {
        const char* scene;
        std::function<void()> prepare;
        const char* leave;
        const char* video;
        const char* next;
    };
    const Case cases[] = {
        {"MainMenu", [] {}, "PlayButton", "WatchVideoBtn0", "CharacterSelection"},
        {"CharacterSelection", [] { Press("NextCharacter"); }, "BackBtn", "BuyBtn1", "MainMenu"},
        {"Level", [] {}, "BackBtn", "WatchVideoButtons1", "MainMenu"},
        {"Level", [] {}, "levelButtons0", "WatchVideoButtons1", "Loading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + ": " + c.leave + " and " + c.video);
        Restart();
        AdServices::Install();
        AdPolicy::SetFill(MediationNetworks::First(), AdFormat::Interstitial, AdPolicy::kAllTiers, AdAnswer::No());
        AdPolicy::SetFill(MediationNetworks::Second(), AdFormat::Interstitial, AdPolicy::kAllTiers, AdAnswer::No());
        StartGameAt(c.scene);
        Seconds(1.5); // the networks are ready and the videos loaded
        c.prepare();
        Frames(1);
        Press(c.leave);
        Press(c.video);
        Frames(3);
        EXPECT_EQ(SceneManager::GetActiveScene().name, c.next);
        EXPECT_EQ(AdOverlay::ShownCount(AdFormat::Rewarded), 0);
        EXPECT_FALSE(AdOverlay::IsFullScreenShowing());
    }
}

TEST_F(VideoButtonTest, TheGameplayVideoIsIgnoredOnceTheSceneIsBeingLeft) {
    StartGameAt("MainMenu");
    GameManager::instance->ChangeScene("GamePlay");
    Frames(2);
    Seconds(1.5);
    UIManager& ui = *UIManager::instance;
    ui.OpenWatchVideoPanel();
    Frames(1);
    GameManager::instance->ChangeScene("MainMenu"); // a scene change already asked for this frame
    ui.WatchVideo();
    Frames(3);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
    EXPECT_EQ(AdOverlay::ShownCount(AdFormat::Rewarded), 0);
}
