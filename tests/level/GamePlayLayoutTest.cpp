// The gameplay screen on phones and windows: the controls of play stay clear of the bottom-centre banner, the
// panels that ask for the big banner stay clear of both, and the second tap of a double tap on restart, next or
// home lands on no button of the screen that follows.
#include "state/GameTestSupport.h"

#include "actors/MouseController.h"
#include "level/GamePlayHandler.h"
#include "level/UIManager.h"
#include "monetization/MonetizationManager.h"
#include "platform/core/Screen.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/VariableJoystick.h"

#include <string>
#include <vector>

using gametest::GameTest;

namespace {
struct Size {
    int width;
    int height;
};
// The reference window, the reference canvas and a tall phone held sideways.
const std::vector<Size> kSizes = {{1280, 720}, {1920, 1080}, {2340, 1080}};
// Those, a phone held upright and a 4:3 window.
const std::vector<Size> kAllSizes = {{1280, 720}, {1920, 1080}, {2340, 1080}, {720, 1280}, {1024, 768}};

Rect Of(const AdOverlayRect& r) {
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
            static_cast<float>(r.height)};
}

std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}

GameObject* FindUnder(GameObject& root, const std::string& name) {
    for (auto& ch : root.children()) {
        if (ch->name == name) return ch.get();
        if (GameObject* f = FindUnder(*ch, name)) return f;
    }
    return nullptr;
}

Rect ScreenRectOf(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    EXPECT_NE(go, nullptr) << name;
    if (!go) return {};
    auto* rt = go->GetComponent<RectTransform>();
    EXPECT_NE(rt, nullptr) << name;
    return rt ? rt->ScreenRect() : Rect{};
}

class GamePlayLayoutTest : public GameTest {
protected:
    void TearDown() override {
        Screen::SetSize(1920, 1080);
        Screen::SetScale(0.0f);
        GameTest::TearDown();
    }

    // Starts `level` and runs past its opening cut-scene, so the controls of play are up.
    void Play(int level) {
        StartGameAt("MainMenu");
        GameManager::instance->LevelSelected = level;
        GameManager::instance->ChangeScene("GamePlay");
        Frames(2);
        GamePlayHandler::instance->SkipCutCam();
        Frames(1);
    }

    // Where the mediation manager puts them: the banner bottom-centre, the big banner top-left.
    static Rect Banner() {
        auto& m = *QuillmontMonetization::MonetizationManager::instance;
        EXPECT_EQ(m.BPos, 4);
        return Of(AdOverlay::LayOut(AdPosition::BottomCenter, m.BW, m.BH));
    }
    static Rect BigBanner() {
        auto& m = *QuillmontMonetization::MonetizationManager::instance;
        EXPECT_EQ(m.BBPos, 0);
        return Of(AdOverlay::LayOut(AdPosition::TopLeft, m.BBW, m.BBH));
    }

    static void ExpectClear(const std::string& state, const std::vector<std::string>& names, bool bigBanner,
                            const std::vector<Size>& sizes = kSizes) {
        for (const Size& size : sizes) {
            SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
            Screen::SetSize(size.width, size.height);
            Frames(1);
            const Rect banner = Banner();
            const Rect big = BigBanner();
            for (const std::string& name : names) {
                Rect r = ScreenRectOf(name);
                std::string where = state + " " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                                    ": " + name + " " + Describe(r);
                EXPECT_TRUE(r.x >= 0.0f && r.y >= 0.0f && r.xMax() <= static_cast<float>(size.width) &&
                            r.yMax() <= static_cast<float>(size.height))
                    << where << " leaves the screen";
                EXPECT_FALSE(r.Overlaps(banner)) << where << " lies under the banner " << Describe(banner);
                if (bigBanner) {
                    EXPECT_FALSE(r.Overlaps(big)) << where << " lies under the big banner " << Describe(big);
                }
            }
        }
    }
};
} // namespace

TEST_F(GamePlayLayoutTest, TheControlsOfPlayStayClearOfTheBanner) {
    Play(0);
    UIManager& ui = *UIManager::instance;
    // Every control a level can show: the action buttons, the weapon buttons (shown while the mouse holds a
    // weapon), the item counter and the tutorial's hints.
    for (Button* b : {ui.EatBtn.get(), ui.PickBtn.get(), ui.FlameBtn.get()}) b->gameObject().SetActive(true);
    auto& mouse = *GamePlayHandler::instance->Player->GetComponent<MouseController>();
    mouse.Stick->SetActive(true);
    mouse.Knife->SetActive(true);
    for (const char* shown : {"JoystickPointer", "TrackPadImg", "Image0"})
        if (GameObject* h = FindUnder(*GameObject::Find("MainPanel"), shown)) h->SetActive(true);
    Frames(1);
    // The hint's label reads beside the stick, not over it.
    EXPECT_FALSE(ScreenRectOf("JoystickPointerText").Overlaps(ScreenRectOf("VariableJoystick")));
    ExpectClear("play",
                {"VariableJoystick", "EatBtn", "PickBtn", "FlameBtn", "Stickbtn", "KnifeBtn", "SprintBtn", "PauseBtn",
                 "OpenObjectivePanelGamePlayBtn", "InfoBar", "TimeBox", "Image0", "JoystickPointer",
                 "JoystickPointerText", "TrackPadImg"},
                false, kAllSizes);
    // The line naming the controls lies over none of them, on any screen.
    for (const Size& size : kAllSizes) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        Screen::SetSize(size.width, size.height);
        Frames(1);
        const Rect hint = ScreenRectOf("ControlsHintBar");
        for (const char* control : {"VariableJoystick", "EatBtn", "Stickbtn", "KnifeBtn", "SprintBtn"})
            EXPECT_FALSE(hint.Overlaps(ScreenRectOf(control)))
                << control << " " << Describe(ScreenRectOf(control)) << " under the hint line " << Describe(hint);
    }
}

TEST_F(GamePlayLayoutTest, PanelsThatAskForTheBigBannerStayClearOfBothBanners) {
    Play(1);
    UIManager& ui = *UIManager::instance;
    struct Case {
        const char* panel;
        void (UIManager::*open)();
        std::vector<std::string> content;
    };
    const std::vector<Case> cases = {
        {"PausePanel", &UIManager::PauseBtn, {"PausePanelBox", "ResumeBtn", "RestartBtn", "MainMenuBtn"}},
        {"WatchVideoPanel", &UIManager::OpenWatchVideoPanel, {"WatchVideoPanelBox", "WatchVideo", "NoThanks"}},
        {"LevelFailed", &UIManager::OpenLevelFail, {"LevelFailedBox", "RestartBtn", "MainMenuBtn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        (ui.*c.open)();
        Seconds(1.0); // past the opening animation
        ExpectClear(c.panel, c.content, true, kAllSizes);
        for (const char* p : {"PausePanel", "WatchVideoPanel"})
            if (GameObject* go = GameObject::Find(p)) go->SetActive(false);
    }
}

TEST_F(GamePlayLayoutTest, TheCompletePanelStaysClearOfBothBanners) {
    Play(2);
    UIManager::instance->OpenLevelComplete();
    Seconds(1.0);
    ExpectClear("complete", {"LevelCompletePanelBox", "MainMenuBtn", "NextBtn", "RestartBtn"}, true, kAllSizes);
}

// A 4:3 window on a 96 dpi display: the big banner is a 300x250 medium rectangle, and the panels shown beside it
// keep the size they were laid out with (no squeezed text), clear of both banners.
TEST_F(GamePlayLayoutTest, AtA96DpiFourByThreeWindowThePanelsBesideTheBigBannerKeepTheirFullSize) {
    struct Case {
        const char* box;
        void (UIManager::*open)();
        int level;
    };
    const Case cases[] = {
        {"PausePanelBox", &UIManager::PauseBtn, 1},
        {"LevelCompletePanelBox", &UIManager::OpenLevelComplete, 2},
        {"LevelFailedBox", &UIManager::OpenLevelFail, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        Screen::SetSize(1024, 768);
        Screen::SetScale(Screen::ScaleForDpi(96.0f));
        Play(c.level);
        (UIManager::instance.get()->*c.open)();
        Seconds(1.0); // past the opening animation
        const Rect big = BigBanner();
        EXPECT_EQ(big.width, 300.0f);
        EXPECT_EQ(big.height, 250.0f);
        GameObject* box = GameObject::Find(c.box);
        ASSERT_NE(box, nullptr);
        auto* rt = box->GetComponent<RectTransform>();
        const float unit = rt->canvas()->scaleFactor();
        const Rect r = rt->ScreenRect();
        EXPECT_EQ(rt->fitScale, Vector2(1.0f)) << "not shrunk";
        EXPECT_NEAR(r.width, rt->sizeDelta.x * unit, 0.5f);
        EXPECT_NEAR(r.height, rt->sizeDelta.y * unit, 0.5f);
        EXPECT_TRUE((Rect{0.0f, 0.0f, 1024.0f, 768.0f}).Holds(r)) << Describe(r);
        EXPECT_FALSE(r.Overlaps(big)) << Describe(r) << " under the big banner " << Describe(big);
        EXPECT_FALSE(r.Overlaps(Banner())) << Describe(r) << " under the banner " << Describe(Banner());
        Restart();
    }
}

// A second tap that comes after the scene changed lands where the first one did: nothing pressable may lie there
// in the next screen (the new level's start panel and controls, or the main menu).
TEST_F(GamePlayLayoutTest, ASecondTapOnRestartNextOrHomeLandsOnNoButtonOfTheNextScreen) {
    struct Case {
        const char* panel;
        const char* button;
        int level;
    };
    const Case cases[] = {
        {"PausePanel", "RestartBtn", 0},         {"PausePanel", "MainMenuBtn", 3},
        {"LevelCompletePanel", "NextBtn", 0},    {"LevelCompletePanel", "NextBtn", 3},
        {"LevelCompletePanel", "RestartBtn", 0}, {"LevelCompletePanel", "MainMenuBtn", 1},
        {"LevelFailed", "RestartBtn", 1},        {"LevelFailed", "MainMenuBtn", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + " " + c.button);
        for (const Size& size : kSizes) {
            SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
            Screen::SetSize(size.width, size.height);
            Play(c.level);
            UIManager& ui = *UIManager::instance;
            if (std::string(c.panel) == "PausePanel") ui.PauseBtn();
            if (std::string(c.panel) == "LevelCompletePanel") ui.OpenLevelComplete();
            if (std::string(c.panel) == "LevelFailed") ui.OpenLevelFail();
            Seconds(1.0);
            GameObject* panel = GameObject::Find(c.panel);
            ASSERT_NE(panel, nullptr) << c.panel;
            GameObject* button = FindUnder(*panel, c.button);
            ASSERT_NE(button, nullptr) << c.panel << " " << c.button;
            Vector2 at = button->GetComponent<RectTransform>()->ScreenRect().center();
            std::string where = std::string(c.panel) + " " + c.button + " level " + std::to_string(c.level) + " " +
                                std::to_string(size.width) + "x" + std::to_string(size.height);
            button->GetComponent<Button>()->Press();
            Frames(3); // the new scene comes up
            Graphic* hit = UiInput::RaycastTop(at);
            for (GameObject* go = hit ? &hit->gameObject() : nullptr; go; go = go->parent()) {
                EXPECT_EQ(go->GetComponent<Button>(), nullptr) << where << " lands on " << go->name;
                EXPECT_EQ(go->GetComponent<VariableJoystick>(), nullptr) << where << " lands on " << go->name;
            }
            Restart();
        }
    }
}
