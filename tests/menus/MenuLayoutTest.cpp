// Menu layouts on screen: nothing the player needs lies under the banner or the big banner that a screen asks
// for, and the second tap of a double tap on a button that changes the screen lands on nothing of the next one.
#include "state/GameTestSupport.h"
#include "support/LevelFiles.h"

#include "menus/CharacterSelection.h"
#include "menus/DisplayPanel.h"
#include "menus/LevelHandler.h"
#include "menus/MainMenuHandler.h"
#include "monetization/MonetizationManager.h"
#include "platform/core/Screen.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiInput.h"

#include <functional>

using gametest::GameTest;

namespace {
struct Size {
    int width;
    int height;
};
// The reference window, the reference canvas, a tall phone held sideways, held upright, and a 4:3 window.
const Size kSizes[] = {{1280, 720}, {1920, 1080}, {2340, 1080}, {720, 1280}, {1024, 768}};
// The player's larger UI scales, checked at the window shapes where room runs out first.
const float kLargerUiScales[] = {1.5f, 2.0f};
const Size kLargerUiSizes[] = {{1280, 720}, {1024, 768}, {720, 1280}};

struct Display {
    Size size;
    float uiScale;
};
std::vector<Display> Displays() {
    std::vector<Display> out;
    for (const Size& s : kSizes) out.push_back({s, 1.0f});
    for (float scale : kLargerUiScales)
        for (const Size& s : kLargerUiSizes) out.push_back({s, scale});
    return out;
}

Rect Of(const AdOverlayRect& r) {
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
            static_cast<float>(r.height)};
}

std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}

bool Under(const GameObject& go, const GameObject* root) {
    if (!root) return true;
    for (const GameObject* p = &go; p; p = p->parent())
        if (p == root) return true;
    return false;
}

// The pressable thing a tap at this point reaches: the nearest button or slider above the topmost element.
const Component* HandlerAt(Vector2 p) {
    Graphic* hit = UiInput::RaycastTop(p);
    for (GameObject* go = hit ? &hit->gameObject() : nullptr; go; go = go->parent()) {
        if (auto* b = go->GetComponent<Button>()) return b;
        if (auto* s = go->GetComponent<Slider>()) return s;
    }
    return nullptr;
}

class MenuLayoutTest : public GameTest {
protected:
    void TearDown() override {
        Screen::SetSize(1920, 1080);
        Canvas::SetUiScale(1.0f);
        GameTest::TearDown();
    }

    // Active buttons and sliders under the object `root` (the whole scene when empty), plus the named
    // extras (the logo and labels of a loading screen).
    static std::vector<std::pair<std::string, Rect>> Content(const std::string& root,
                                                             const std::vector<std::string>& extras) {
        const GameObject* top = root.empty() ? nullptr : GameObject::Find(root);
        EXPECT_TRUE(root.empty() || top) << root;
        std::vector<std::pair<std::string, Rect>> out;
        for (Button* b : FindObjectsOfType<Button>())
            if (Under(b->gameObject(), top))
                out.emplace_back(b->gameObject().name, b->gameObject().GetComponent<RectTransform>()->ScreenRect());
        for (Slider* s : FindObjectsOfType<Slider>())
            if (Under(s->gameObject(), top))
                out.emplace_back(s->gameObject().name, s->gameObject().GetComponent<RectTransform>()->ScreenRect());
        for (const auto& name : extras) {
            GameObject* go = GameObject::Find(name);
            EXPECT_TRUE(go) << name;
            if (go) out.emplace_back(name, go->GetComponent<RectTransform>()->ScreenRect());
        }
        return out;
    }

    // The banner and big banner where the mediation manager puts them (bottom-centre, top-left).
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

    void ExpectClearOfAds(const std::string& state, const std::string& root, const std::vector<std::string>& extras,
                          bool bigBanner) {
        for (const auto& [size, uiScale] : Displays()) {
            SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height << " at UI scale " << uiScale);
            Screen::SetSize(size.width, size.height);
            Canvas::SetUiScale(uiScale);
            Frames(1); // laid out for the new size
            const Rect screen{0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height)};
            const Rect banner = Banner();
            const Rect big = BigBanner();
            auto content = Content(root, extras);
            EXPECT_FALSE(content.empty()) << state;
            for (const auto& [name, r] : content) {
                const std::string where = state + " " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                                          " x" + std::to_string(uiScale) + ": " + name + " " + Describe(r);
                EXPECT_TRUE(r.x >= screen.x && r.y >= screen.y && r.xMax() <= screen.xMax() &&
                            r.yMax() <= screen.yMax())
                    << where << " leaves the screen";
                EXPECT_FALSE(r.Overlaps(banner)) << where << " lies under the banner " << Describe(banner);
                if (bigBanner) {
                    EXPECT_FALSE(r.Overlaps(big)) << where << " lies under the big banner " << Describe(big);
                }
            }
        }
        Canvas::SetUiScale(1.0f);
    }

    static void Enter(const std::string& scene) {
        GameManager::instance->ChangeScene(scene);
        Frames(2);
        ASSERT_EQ(SceneManager::GetActiveScene().name, scene);
    }
};
} // namespace

TEST_F(MenuLayoutTest, MainMenuAndItsPanelsStayClearOfTheBanners) {
    StartGameAt("MainMenu");
    MainMenuHandler& menu = *MainMenuHandler::instance;
    ExpectClearOfAds("main menu", "MainPanel", {"Logo"}, false);

    struct Panel {
        const char* name;
        void (MainMenuHandler::*open)();
        void (MainMenuHandler::*close)();
    };
    const Panel panels[] = {{"SettingPanel", &MainMenuHandler::OpenSettingsBtn, &MainMenuHandler::CloseSettingsBtn},
                            {"InfoPanel", &MainMenuHandler::OpenInfoBtn, &MainMenuHandler::CloseInfoBtn},
                            {"ExitPanel", &MainMenuHandler::OpenExitPanel, &MainMenuHandler::CloseExitPanel}};
    for (const Panel& p : panels) {
        (menu.*p.open)();
        Seconds(1.5); // past the opening animation
        // The panels ask for the big banner as well; their box and its buttons sit beside it.
        ExpectClearOfAds(p.name, p.name, {std::string(p.name) + "Box"}, true);
        (menu.*p.close)();
        Seconds(1.5);
    }
    // The display page, over the settings page.
    menu.OpenSettingsBtn();
    Seconds(1.5);
    auto& display = *GameObject::Find("MainMenuHandler")->GetComponent<DisplayPanel>();
    display.OpenDisplayBtn();
    ExpectClearOfAds("DisplayPanel", "DisplayPanel", {"DisplayPanelBox", "UiScaleValue"}, true);
}

TEST_F(MenuLayoutTest, TheControlsPageStaysOnScreenAndClearOfTheBanners) {
    StartGameAt("MainMenu");
    MainMenuHandler::instance->OpenSettingsBtn();
    Seconds(1.5);
    ASSERT_EQ(UiInput::TapByName("OpenControlsBtn"), "ok");
    Frames(1);
    ExpectClearOfAds("ControlsPanel", "ControlsPanel", {"ControlsPanelBox", "ControlsStatus", "LookSensitivityValue"},
                     true);
}

TEST_F(MenuLayoutTest, CharacterSelectionAndLevelSelectionStayClearOfTheBanner) {
    StartGameAt("CharacterSelection");
    ExpectClearOfAds("character 0", "", {}, false);
    CharacterSelection::instance->NextCharacter(); // locked: the unlock button
    Frames(1);
    ExpectClearOfAds("character 1", "", {}, false);

    // Every arrangement of level selection: watch-video offers on the first and on the second row.
    for (int levelCompleted : {0, 3, 5, 6, 7, 8, 10}) {
        GameAssets::gameData().LevelCompleted = levelCompleted;
        Enter("Level");
        ExpectClearOfAds("level selection " + std::to_string(levelCompleted), "", {}, false);
    }
}

TEST_F(MenuLayoutTest, LoadingScreensStayClearOfBothBanners) {
    StartGameAt("FirstLoading");
    ExpectClearOfAds("first loading", "", {"Logo", "loadingbar", "Progress"}, true);
    Enter("Loading");
    ExpectClearOfAds("loading", "", {"Logo", "slider", "Progress"}, true);
}

// A second tap that comes after the screen has changed lands where the first one did: there must be nothing
// there that would change the screen again, start a level or ask for a video.
struct SecondTapCase {
    const char* from;
    const char* button;
    const char* to;
    int levelCompleted;
};

void ExpectSecondTapHarmless(const SecondTapCase& c) {
    SCOPED_TRACE(std::string(c.from) + " " + c.button);
    for (const Size& size : kSizes) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        Screen::SetSize(size.width, size.height);
        GameAssets::gameData().LevelCompleted = c.levelCompleted;
        GameManager::instance->ChangeScene(c.from);
        Frames(2);
        ASSERT_EQ(SceneManager::GetActiveScene().name, c.from);
        GameObject* button = GameObject::Find(c.button);
        ASSERT_TRUE(button) << c.from << " " << c.button;
        const Rect r = button->GetComponent<RectTransform>()->ScreenRect();
        ASSERT_TRUE(button->GetComponent<Button>()->Press()) << c.button;
        Frames(3); // the next screen is up and has started
        ASSERT_EQ(SceneManager::GetActiveScene().name, c.to) << c.button;
        const std::string where = std::string(c.from) + " " + c.button + " -> " + c.to + " (LevelCompleted " +
                                  std::to_string(c.levelCompleted) + ", " + std::to_string(size.width) + "x" +
                                  std::to_string(size.height) + ")";
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j) {
                Vector2 p(r.x + r.width * (0.05f + 0.225f * static_cast<float>(i)),
                          r.y + r.height * (0.05f + 0.225f * static_cast<float>(j)));
                const Component* h = HandlerAt(p);
                // A lock only clicks; anything else would act on the second tap.
                const bool harmless = !h || h->gameObject().name.rfind("LockButton", 0) == 0;
                EXPECT_TRUE(harmless) << where << ": a tap at (" << p.x << ", " << p.y << ") reaches "
                                      << h->gameObject().name;
            }
        GameManager::instance->ChangeScene("MainMenu");
        Frames(2);
    }
}

TEST_F(MenuLayoutTest, ASecondTapOnAScreenChangingButtonLandsOnNothingOfTheNextScreen) {
    const SecondTapCase cases[] = {
        {"MainMenu", "PlayButton", "CharacterSelection", 0},
        {"CharacterSelection", "SlectBtn0", "Level", 0},
        {"CharacterSelection", "SlectBtn0", "Level", 6}, // level 8's watch-video offer on the second row
        {"CharacterSelection", "SlectBtn0", "Level", 7}, // level 8 open
        {"CharacterSelection", "SlectBtn0", "Level", 10},
        {"CharacterSelection", "BackBtn", "MainMenu", 0},
        {"Level", "levelButtons0", "Loading", 0},
        {"Level", "BackBtn", "MainMenu", 0},
    };
    StartGameAt("MainMenu");
    for (const SecondTapCase& c : cases) ExpectSecondTapHarmless(c);
}

// More levels than the five by two: the grid grows rows and shrinks to the same band, so every tile stays on
// screen, clear of the banner, of the title and of each other, and the double tap from character selection
// still lands on nothing.
TEST_F(MenuLayoutTest, LevelSelectionWithMoreLevelsStaysClearOfTheBannerTheTitleAndTheDoubleTap) {
    const nlohmann::json shipped = hm_test::TempLevelFile::Shipped();
    for (size_t levels : {11u, 13u, 15u}) {
        SCOPED_TRACE(::testing::Message() << levels << " levels");
        nlohmann::json doc = shipped;
        while (doc["levels"].size() < levels) doc["levels"].push_back(shipped["levels"][1]);
        hm_test::TempLevelFile file(doc);
        StartGameAt("MainMenu");
        const int count = static_cast<int>(levels);
        // Offers on the last row, and every level open.
        for (int levelCompleted : {count - 3, count - 2, count}) {
            GameAssets::gameData().LevelCompleted = levelCompleted;
            Enter("Level");
            ASSERT_EQ(LevelHandler::instance->levelButtons.size(), levels);
            ExpectClearOfAds("level selection " + std::to_string(levelCompleted), "", {}, false);
            const Rect title = GameObject::Find("Title")->GetComponent<RectTransform>()->ScreenRect();
            std::vector<Rect> tiles;
            for (auto& b : LevelHandler::instance->levelButtons)
                tiles.push_back(b->gameObject().GetComponent<RectTransform>()->ScreenRect());
            for (size_t i = 0; i < tiles.size(); ++i) {
                EXPECT_FALSE(tiles[i].Overlaps(title)) << "level " << i << " " << Describe(tiles[i]);
                for (size_t j = i + 1; j < tiles.size(); ++j)
                    EXPECT_FALSE(tiles[i].Overlaps(tiles[j])) << "levels " << i << " and " << j;
            }
        }
        ExpectSecondTapHarmless({"CharacterSelection", "SlectBtn0", "Level", count - 2});
        TearDown();
        SetUp();
    }
}
