// Reduced motion: a hit lights a steady border instead of the flash over the view, the panels of play and of the
// main menu open at full size at once, and the menus' pulses stand still.
#include "state/GameTestSupport.h"

#include "actors/MouseController.h"
#include "level/FightHud.h"
#include "level/UIManager.h"
#include "menus/MainMenuHandler.h"
#include "platform/core/Transform.h"
#include "state/DisplaySettings.h"

using gametest::GameTest;

namespace {
// Checks what the reduced-motion setting changes on screen, in play and in the menus. Each test
// sets it before opening the scene it looks at, and the tests that compare both modes loop over
// off and on, calling Restart() so the second pass begins afresh.
class ReducedMotionTest : public GameTest {
protected:
    // An empty reference counts as not shown, and so does an object whose parent is hidden.
    static bool Shows(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }
};
} // namespace

TEST_F(ReducedMotionTest, AHitLightsABorderInsteadOfTheFlash) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "default");
        DisplaySettings::SetReducedMotion(reduced);
        PlayFromMainMenu(1);
        FightHud& hud = *UIManager::instance->GetComponent<FightHud>();
        GamePlayHandler::instance->Player->GetComponent<MouseController>()->DeductHealth(10);
        Frames(2);
        // The two expectations are opposites, so in either mode exactly one of flash and border
        // may be lit.
        EXPECT_EQ(hud.HitFlash->gameObject().activeInHierarchy(), !reduced);
        EXPECT_EQ(Shows(hud.HitBorder), reduced);
        // The margin of 0.1 s carries the check past the end of the effect; both must be dark in
        // either mode.
        Seconds(FightHud::FlashSeconds + 0.1f);
        EXPECT_FALSE(hud.HitFlash->gameObject().activeInHierarchy());
        EXPECT_FALSE(Shows(hud.HitBorder)) << "gone as the flash would be";
        Restart();
    }
}

TEST_F(ReducedMotionTest, PanelsOpenAtFullSizeAtOnce) {
    DisplaySettings::SetReducedMotion(true);
    StartGameAt("MainMenu");
    MainMenuHandler& menu = *MainMenuHandler::instance;
    menu.OpenSettingsBtn();
    // A single frame is the point: an opening animation would still be partway through its scaling
    // here. The box and its first child are both checked, since either could be the one scaled.
    Frames(1);
    GameObject& box = menu.SettingPanel->GetChild(0);
    EXPECT_EQ(box.transform().localScale, Vector3(1.0f));
    EXPECT_EQ(box.GetChild(0).transform().localScale, Vector3(1.0f));
    menu.CloseSettingsBtn();
    // Closing is held to the same single frame, with the main panel back at once.
    Frames(1);
    EXPECT_FALSE(menu.SettingPanel->activeSelf());
    EXPECT_TRUE(menu.MainPanel->activeSelf());

    PlayFromMainMenu(1);
    UIManager::instance->PauseBtn();
    Frames(1);
    EXPECT_EQ(GameObject::Find("PausePanelBox")->transform().localScale, Vector3(1.0f));
}

// The menus' pulsing play button and logos are decoration: still under reduced motion, pulsing without it.
TEST_F(ReducedMotionTest, TheMenusDecorationsStandStill) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "default");
        DisplaySettings::SetReducedMotion(reduced);
        StartGameAt("MainMenu");
        MainMenuHandler& menu = *MainMenuHandler::instance;
        ASSERT_TRUE(menu.PlayButton && menu.Logo);
        const Vector3 play = menu.PlayButton->gameObject().transform().localScale;
        const Vector3 logo = menu.Logo->gameObject().transform().localScale;
        // The comparison is exact, so the wait must not match a whole pulse period, or a pulsing
        // button would pass for a still one.
        Seconds(0.7f);
        EXPECT_EQ(menu.PlayButton->gameObject().transform().localScale == play, reduced);
        EXPECT_EQ(menu.Logo->gameObject().transform().localScale == logo, reduced);

        GameManager::instance->ChangeScene("Loading");
        Frames(2);
        GameObject* loadingLogo = GameObject::Find("Logo");
        ASSERT_TRUE(loadingLogo);
        const Vector3 before = loadingLogo->transform().localScale;
        // The pointer is used again after this wait, so the loading scene must still be open when
        // it ends.
        Seconds(0.3f);
        EXPECT_EQ(loadingLogo->transform().localScale == before, reduced);
        Restart();
    }
}
