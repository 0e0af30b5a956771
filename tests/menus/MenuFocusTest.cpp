// Menus by controller: on every menu screen the d-pad focus visits every button a tap could press, in reading
// order, and A presses the focused one.
#include "state/GameTestSupport.h"

#include "menus/MainMenuHandler.h"
#include "platform/core/Gamepad.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"

#include <functional>
#include <set>

using gametest::GameTest;

namespace {
class MenuFocusTest : public GameTest {
protected:
    static void PadPress(const char* button) {
        Gamepad::SetButton(button, true);
        Frames(1);
        Gamepad::SetButton(button, false);
        Frames(1);
    }
    static FocusNavigator& Navigator() {
        auto all = FindObjectsOfType<FocusNavigator>();
        if (all.empty()) throw std::runtime_error("no focus navigator in the scene");
        return *all.front();
    }
    // Every button a tap at its centre presses now, found without the navigator.
    static std::set<std::string> Tappable() {
        std::set<std::string> out;
        for (Button* b : FindObjectsOfType<Button>()) {
            if (!b->isActiveAndEnabled() || !b->interactable || !b->graphic() || !b->graphic()->isVisible()) continue;
            Graphic* hit = UiInput::RaycastTop(b->GetComponent<RectTransform>()->ScreenRect().center());
            for (GameObject* go = hit ? &hit->gameObject() : nullptr; go; go = go->parent())
                if (auto* found = go->GetComponent<Button>()) {
                    if (found == b) out.insert(b->gameObject().name);
                    break;
                }
        }
        return out;
    }
};
} // namespace

TEST_F(MenuFocusTest, TheFocusReachesEveryButtonOfEveryMenuScreenInReadingOrder) {
    struct Case {
        const char* what;
        const char* scene;
        std::function<void()> before;
    };
    auto menu = [] { return MainMenuHandler::instance.get(); };
    const Case cases[] = {
        {"main menu", "MainMenu", [] {}},
        {"settings", "MainMenu", [&] { menu()->OpenSettingsBtn(); }},
        {"how to play", "MainMenu", [&] { menu()->OpenInfoBtn(); }},
        {"exit panel", "MainMenu", [&] { menu()->OpenExitPanel(); }},
        {"level selection", "Level", [] {}},
        {"character selection", "CharacterSelection", [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartGameAt(c.scene);
        c.before();
        Seconds(1.3);
        // An ad the screen brought up takes every input first; the menu is navigable once it is gone.
        for (int i = 0; i < 60 * 60 && (UiInput::blocked() || AdOverlay::IsFullScreenShowing()); ++i) Frames(1);
        ASSERT_FALSE(AdOverlay::IsFullScreenShowing());
        std::set<std::string> expected = Tappable();
        ASSERT_FALSE(expected.empty());
        std::vector<std::string> visited;
        std::vector<Rect> rects;
        for (size_t i = 0; i < expected.size(); ++i) {
            PadPress("down");
            Button* focus = Navigator().focused();
            ASSERT_NE(focus, nullptr);
            visited.push_back(focus->gameObject().name);
            rects.push_back(focus->GetComponent<RectTransform>()->ScreenRect());
            // The ring shows on the focused button.
            GameObject* ring = GameObject::Find("FocusRing");
            ASSERT_NE(ring, nullptr);
            EXPECT_EQ(ring->parent(), &focus->gameObject());
        }
        EXPECT_EQ(std::set<std::string>(visited.begin(), visited.end()), expected);
        for (size_t i = 1; i < rects.size(); ++i) {
            SCOPED_TRACE(visited[i]);
            // Reading order: a later button is lower, or on the same row and further right.
            bool lower = rects[i].yMax() < rects[i - 1].yMax() - 24.0f;
            bool sameRowRight =
                std::fabs(rects[i].yMax() - rects[i - 1].yMax()) <= 24.0f && rects[i].x >= rects[i - 1].x;
            EXPECT_TRUE(lower || sameRowRight);
        }
        PadPress("down");
        EXPECT_EQ(Navigator().focused()->gameObject().name, visited.front()) << "past the last it wraps to the first";
        PadPress("up");
        EXPECT_EQ(Navigator().focused()->gameObject().name, visited.back());
    }
}

TEST_F(MenuFocusTest, APressesTheFocusedButtonAndTheFocusFollowsTheNewPanel) {
    StartGameAt("MainMenu");
    Seconds(1.3);
    auto order = FocusNavigator::Candidates();
    auto settings =
        std::find_if(order.begin(), order.end(), [](Button* b) { return b->gameObject().name == "OpenSettingsBtn"; });
    ASSERT_NE(settings, order.end());
    PadPress("a"); // the first press only shows the focus
    for (auto it = order.begin(); it != settings; ++it) PadPress("right");
    ASSERT_EQ(Navigator().focused()->gameObject().name, "OpenSettingsBtn");
    PadPress("a");
    Seconds(1.3);
    EXPECT_NE(GameObject::Find("SettingPanel"), nullptr);
    EXPECT_EQ(Navigator().focused(), nullptr) << "the main menu's button is under the panel now";
    // The stick moves the focus once per flick.
    Gamepad::SetStick(Gamepad::Stick::Left, {0.0f, -1.0f});
    Frames(5);
    Gamepad::SetStick(Gamepad::Stick::Left, {0.0f, 0.0f});
    Frames(1);
    ASSERT_NE(Navigator().focused(), nullptr);
    EXPECT_EQ(Navigator().focused()->gameObject().name, FocusNavigator::Candidates().front()->gameObject().name);
}
