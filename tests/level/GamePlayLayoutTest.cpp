// The gameplay screen on phones and windows: the controls of play stay clear of the bottom-centre banner, the
// panels that ask for the big banner stay clear of both, and the second tap of a double tap on restart, next or
// home lands on no button of the screen that follows.
#include "state/GameTestSupport.h"

#include "actors/GoalPointer.h"
#include "actors/MouseController.h"
#include "actors/WayPoint.h"
#include "level/ControlsHintRow.h"
#include "level/FightHud.h"
#include "level/GamePlayHandler.h"
#include "level/HudElement.h"
#include "level/HudRects.h"
#include "level/ThirdPersonCamera.h"
#include "level/UIManager.h"
#include "monetization/MonetizationManager.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/VariableJoystick.h"

#include <cstdio>
#include <functional>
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
// Where room runs out first at the player's larger UI scales.
const std::vector<Size> kLargerUiSizes = {{1280, 720}, {1024, 768}, {720, 1280}};

// Every window shape the play screen is laid out for: a small window, 4:3, the reference window and canvas, a
// tall phone held sideways, 4K, and phones held upright.
const std::vector<Size> kHudSizes = {{640, 360},   {1024, 768},  {1280, 720}, {1920, 1080},
                                     {2340, 1080}, {3840, 2160}, {720, 1280}, {1080, 1920}};

struct Shown {
    std::string name;
    Rect rect;
};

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
        Canvas::SetUiScale(1.0f);
        GameTest::TearDown();
    }

    // Starts `level` and runs past its opening cut-scene, so the controls of play are up.
    void Play(int level) { PlayFromMainMenu(level); }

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

    // At each of `sizes` at the UI scale of 1, then at the larger UI scales at the shapes where room runs out.
    static void ExpectClear(const std::string& state, const std::vector<std::string>& names, bool bigBanner,
                            const std::vector<Size>& sizes = kSizes) {
        struct Display {
            Size size;
            float uiScale;
        };
        std::vector<Display> displays;
        for (const Size& size : sizes) displays.push_back({size, 1.0f});
        for (float uiScale : {1.5f, 2.0f})
            for (const Size& size : kLargerUiSizes) displays.push_back({size, uiScale});
        for (const auto& [size, uiScale] : displays) {
            SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height << " at UI scale " << uiScale);
            Screen::SetSize(size.width, size.height);
            Canvas::SetUiScale(uiScale);
            Frames(1);
            const Rect banner = Banner();
            const Rect big = BigBanner();
            for (const std::string& name : names) {
                Rect r = ScreenRectOf(name);
                std::string where = state + " " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                                    " x" + std::to_string(uiScale) + ": " + name + " " + Describe(r);
                EXPECT_TRUE(r.x >= 0.0f && r.y >= 0.0f && r.xMax() <= static_cast<float>(size.width) &&
                            r.yMax() <= static_cast<float>(size.height))
                    << where << " leaves the screen";
                EXPECT_FALSE(r.Overlaps(banner)) << where << " lies under the banner " << Describe(banner);
                if (bigBanner) {
                    EXPECT_FALSE(r.Overlaps(big)) << where << " lies under the big banner " << Describe(big);
                }
            }
        }
        Canvas::SetUiScale(1.0f);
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

namespace {
// What shows of `name` (an element with its children), if it shows.
void AddShown(std::vector<Shown>& out, const std::string& name) {
    GameObject* go = GameObject::Find(name);
    Rect r;
    if (go && HudRects::Footprint(*go, r)) out.push_back({name, r});
}

// The bars, buttons and texts that guidance keeps clear of.
std::vector<Shown> HudShown() {
    std::vector<Shown> out;
    for (const char* name : {"MouseHealthBar", "EnemyHealthBar", "TimeBox", "InfoBar", "CounterBox", "PauseBtn",
                             "OpenObjectivePanelGamePlayBtn"})
        AddShown(out, name);
    return out;
}

// The way-point markers (with their labels) and the goal pointer (with its label) that show.
std::vector<Shown> GuidanceShown() {
    std::vector<Shown> out;
    Rect r;
    for (WayPoint* wp : FindObjectsOfType<WayPoint>())
        if (wp->WayPointf && HudRects::Footprint(wp->WayPointf->gameObject(), r))
            out.push_back({"marker of " + wp->gameObject().name, r});
    if (auto* p = GoalPointer::instance.get())
        if (p->Pointer && HudRects::Footprint(*p->Pointer, r)) out.push_back({"GoalPointer", r});
    return out;
}

// How the play camera sees the level at its start, and turned round so the goal lies behind it.
enum class View { Start, TurnedRound, AtTheEnemy };

void Look(View view) {
    auto* gp = GamePlayHandler::instance.get();
    GameObject& mouse = *gp->Player;
    if (view == View::TurnedRound) {
        mouse.transform().SetRotation(QuaternionEuler(0.0f, mouse.transform().eulerAngles().y + 180.0f, 0.0f));
    } else if (view == View::AtTheEnemy) {
        // Beside the level's enemy, facing it: its health bar comes up.
        GameObject* enemy = gp->Cat.get();
        ASSERT_NE(enemy, nullptr);
        Vector3 at = enemy->transform().position();
        mouse.transform().SetPosition(Vector3(at.x, mouse.transform().position().y, at.z - 3.0f));
        mouse.transform().SetRotation(QuaternionEuler(0.0f, 0.0f, 0.0f));
    }
    if (view != View::Start && gp->PlayerCam)
        if (auto* rig = gp->PlayerCam->GetComponent<ThirdPersonCamera>()) rig->Snap();
}

const char* Name(View v) {
    return v == View::Start ? "start" : v == View::TurnedRound ? "turned" : "fight";
}
} // namespace

// At every window shape, in levels 0, 3 (the stick counter), 4 and 9, at the level's start, turned round (the
// goal behind the camera) and at level 9's fight: no marker, label or goal pointer lies under a health bar, the
// clock, the counter, the objective line or a top button; the goal pointer is not over the mouse; and the
// controls line (where it shows) covers neither the mouse nor any guidance. Prints the table of what it saw.
TEST_F(GamePlayLayoutTest, GuidanceTheControlsLineAndTheMouseKeepClearOfEachOther) {
    struct Case {
        int level;
        View view;
    };
    const Case cases[] = {{0, View::Start},       {0, View::TurnedRound}, {3, View::Start},
                          {3, View::TurnedRound}, {4, View::Start},       {4, View::TurnedRound},
                          {9, View::Start},       {9, View::TurnedRound}, {9, View::AtTheEnemy}};
    std::printf("%-10s %-5s %-6s %-6s %-26s %s\n", "window", "level", "view", "line", "mouse", "guidance");
    int lineShown = 0, guidanceSeen = 0, enemyBarSeen = 0;
    for (const Case& c : cases) {
        for (const Size& size : kHudSizes) {
            const std::string where = std::to_string(size.width) + "x" + std::to_string(size.height) + " level " +
                                      std::to_string(c.level) + " " + Name(c.view);
            SCOPED_TRACE(where);
            Screen::SetSize(size.width, size.height);
            Play(c.level);
            Look(c.view);
            Frames(4);
            Rect mouse;
            const bool mouseShows = HudRects::Mouse(mouse);
            EXPECT_TRUE(mouseShows) << "the mouse is on screen";
            const std::vector<Shown> hud = HudShown(), guidance = GuidanceShown();
            for (const Shown& h : hud) enemyBarSeen += h.name == "EnemyHealthBar";
            guidanceSeen += !guidance.empty();
            const Rect screen = HudRects::Screen();
            for (const Shown& g : guidance) {
                EXPECT_TRUE(screen.Holds(g.rect)) << g.name << " " << Describe(g.rect) << " leaves the screen";
                for (const Shown& h : hud)
                    EXPECT_FALSE(g.rect.Overlaps(h.rect))
                        << g.name << " " << Describe(g.rect) << " under " << h.name << " " << Describe(h.rect);
                if (g.name == "GoalPointer" && mouseShows) {
                    EXPECT_FALSE(g.rect.Overlaps(mouse))
                        << "the pointer " << Describe(g.rect) << " over the mouse " << Describe(mouse);
                }
            }
            GameObject* line = GameObject::Find("ControlsHintBar");
            std::string placed = "hidden";
            if (line && line->activeInHierarchy()) {
                ++lineShown;
                const Rect r = ScreenRectOf("ControlsHintBar");
                placed = UIManager::instance->GetComponent<ControlsHintRow>()->place() == 0 ? "low" : "top";
                if (mouseShows) {
                    EXPECT_FALSE(r.Overlaps(mouse))
                        << "the line " << Describe(r) << " over the mouse " << Describe(mouse);
                }
                for (const Shown& g : guidance)
                    EXPECT_FALSE(r.Overlaps(g.rect))
                        << "the line " << Describe(r) << " over " << g.name << " " << Describe(g.rect);
                for (const Shown& h : hud)
                    EXPECT_FALSE(r.Overlaps(h.rect))
                        << "the line " << Describe(r) << " over " << h.name << " " << Describe(h.rect);
            }
            std::string seen;
            for (const Shown& g : guidance) seen += g.name + " " + Describe(g.rect) + " ";
            std::printf("%-10s %-5d %-6s %-6s %-26s %s\n",
                        (std::to_string(size.width) + "x" + std::to_string(size.height)).c_str(), c.level, Name(c.view),
                        placed.c_str(), mouseShows ? Describe(mouse).c_str() : "-", seen.c_str());
            Restart();
        }
    }
    // The checks above saw something: the line showed, guidance showed and the fight's bar came up.
    EXPECT_GT(lineShown, static_cast<int>(kHudSizes.size()));
    EXPECT_GT(guidanceSeen, static_cast<int>(kHudSizes.size()));
    EXPECT_GE(enemyBarSeen, static_cast<int>(kHudSizes.size()));
}

// The counter with its "0/5" and the objective line never overlap, nor does the counter meet the health bars,
// the clock or the top buttons, in any level with a counter, at any window shape.
TEST_F(GamePlayLayoutTest, TheCounterKeepsClearOfTheObjectiveLineAndTheTopOfTheScreen) {
    int counted = 0;
    for (int level : {1, 2, 3, 5, 7, 8}) {
        for (const Size& size : kHudSizes) {
            SCOPED_TRACE(::testing::Message() << "level " << level << " " << size.width << "x" << size.height);
            Screen::SetSize(size.width, size.height);
            Play(level);
            Frames(4); // the level script shows its counter
            std::vector<Shown> hud = HudShown();
            const Shown* counter = nullptr;
            for (const Shown& h : hud)
                if (h.name == "CounterBox") counter = &h;
            if (!counter) {
                ADD_FAILURE() << "no counter shows";
                Restart();
                continue;
            }
            ++counted;
            EXPECT_TRUE(HudRects::Screen().Holds(counter->rect)) << Describe(counter->rect);
            for (const Shown& h : hud)
                if (&h != counter) {
                    EXPECT_FALSE(counter->rect.Overlaps(h.rect))
                        << "the counter " << Describe(counter->rect) << " over " << h.name << " " << Describe(h.rect);
                }
            Restart();
        }
    }
    EXPECT_EQ(counted, 6 * static_cast<int>(kHudSizes.size()));
}

namespace {
// Every HUD element's footprint worked out from scratch, in the order HudElement::Shown lists them.
std::vector<Rect> FreshHud() {
    std::vector<Rect> out;
    for (HudElement* e : FindObjectsOfType<HudElement>()) {
        Rect r;
        if (HudRects::Footprint(e->gameObject(), r)) out.push_back(r);
    }
    return out;
}
} // namespace

// What the layout keeps from frame to frame is laid out anew in the frame the window or the UI scale changes in
// play: the HUD that guidance keeps clear of is then what a fresh look finds, and the pointer, the markers and
// the controls line keep clear of it in that same frame.
TEST_F(GamePlayLayoutTest, AResizeOrAUiScaleChangeInPlayIsLaidOutInTheNextFrame) {
    struct Change {
        const char* what;
        Size size;
        float uiScale;
    };
    const Change changes[] = {{"held upright", {720, 1280}, 1.0f},  {"a tall phone", {2340, 1080}, 1.0f},
                              {"UI scale 1.5", {2340, 1080}, 1.5f}, {"UI scale 2", {2340, 1080}, 2.0f},
                              {"4:3", {1024, 768}, 1.0f},           {"4:3 at UI scale 2", {1024, 768}, 2.0f},
                              {"back", {1280, 720}, 1.0f}};
    Screen::SetSize(1280, 720);
    Play(9);
    Look(View::TurnedRound);
    Frames(20);
    std::vector<Rect> before = HudElement::Shown();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before, FreshHud());
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        Screen::SetSize(c.size.width, c.size.height);
        Canvas::SetUiScale(c.uiScale);
        Frames(1);
        const std::vector<Rect> kept = HudElement::Shown();
        EXPECT_EQ(kept, FreshHud());
        EXPECT_NE(kept, before) << "the change moves the HUD";
        // Guidance lays out before the bars and buttons do: it keeps clear of their new places from the next frame.
        Frames(1);
        before = HudElement::Shown();
        EXPECT_EQ(before, FreshHud());
        const std::vector<Shown> hud = HudShown(), guidance = GuidanceShown();
        EXPECT_FALSE(guidance.empty());
        for (const Shown& g : guidance)
            for (const Shown& h : hud)
                EXPECT_FALSE(g.rect.Overlaps(h.rect))
                    << g.name << " " << Describe(g.rect) << " under " << h.name << " " << Describe(h.rect);
        GameObject* line = GameObject::Find("ControlsHintBar");
        if (line && line->activeInHierarchy()) {
            const Rect r = ScreenRectOf("ControlsHintBar");
            for (const Shown& h : hud)
                EXPECT_FALSE(r.Overlaps(h.rect))
                    << "the line " << Describe(r) << " over " << h.name << " " << Describe(h.rect);
        }
    }
}

// The mouse's rectangle on screen, kept from frame to frame, follows each change to what it is drawn from: a part
// moved or grown alone, a part hidden, the camera turned, the window resized; undoing the change gives back the
// first answer.
TEST_F(GamePlayLayoutTest, TheMousesScreenRectFollowsItsPartsTheCameraAndTheWindow) {
    Screen::SetSize(1280, 720);
    Play(3);
    Frames(5);
    GameObject& mouse = *GamePlayHandler::instance->Player;
    MeshRenderer* part = mouse.GetComponentInChildren<MeshRenderer>();
    ASSERT_NE(part, nullptr);
    Transform& camera = Camera::main()->transform();
    struct Case {
        const char* what;
        std::function<void()> change, undo;
    };
    const Vector3 partAt = part->transform().localPosition, partSize = part->size, cameraAt = camera.localPosition;
    const Quaternion cameraTurn = camera.localRotation;
    const Case cases[] = {
        {"a part moved", [&] { part->transform().localPosition = partAt + Vector3(0.0f, 0.6f, 0.0f); },
         [&] { part->transform().localPosition = partAt; }},
        {"a part grown", [&] { part->size = partSize * 3.0f; }, [&] { part->size = partSize; }},
        {"a part hidden", [&] { part->SetEnabled(false); }, [&] { part->SetEnabled(true); }},
        {"the camera turned", [&] { camera.localRotation = camera.localRotation * QuaternionEuler(0.0f, 4.0f, 0.0f); },
         [&] { camera.localRotation = cameraTurn; }},
        {"the camera moved", [&] { camera.localPosition = cameraAt + Vector3(0.3f, 0.0f, 0.0f); },
         [&] { camera.localPosition = cameraAt; }},
        {"the window resized", [] { Screen::SetSize(720, 1280); }, [] { Screen::SetSize(1280, 720); }},
    };
    Rect first;
    ASSERT_TRUE(HudRects::Mouse(first));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        Rect changed;
        ASSERT_TRUE(HudRects::Mouse(changed));
        EXPECT_FALSE(changed == first);
        c.undo();
        Rect again;
        ASSERT_TRUE(HudRects::Mouse(again));
        EXPECT_EQ(again, first);
    }
}
