// Escape in the menus is the back button: it closes the open panel, goes back from character and level
// selection, and opens the exit panel in the main menu.
#include "state/GameTestSupport.h"

#include "menus/MainMenuHandler.h"
#include "platform/core/Input.h"

#include <functional>

using gametest::GameTest;

namespace {
class MenuKeysTest : public GameTest {
protected:
    // Holds the key for one frame and releases it for another, so the press is seen once and the
    // next one counts as new.
    static void Escape() {
        Input::SetKey("Escape", true);
        Frames(1);
        Input::SetKey("Escape", false);
        Frames(1);
    }
    static bool Shown(const char* name) { return GameObject::Find(name) != nullptr; }
};
} // namespace

TEST_F(MenuKeysTest, EscapeIsTheBackButtonOfEveryMenuScreen) {
    struct Case {
        const char* what;
        const char* scene;
        // Brings the screen into the state under test; expect then runs after Escape and does its
        // own waiting.
        std::function<void()> before;
        std::function<void()> expect;
    };
    // Looks the handler up at each call, because every case restarts the game and a stored pointer
    // would be out of date.
    auto menu = [] { return MainMenuHandler::instance.get(); };
    const Case cases[] = {
        {"main menu: the exit panel opens", "MainMenu", [] {},
         [] {
             EXPECT_TRUE(Shown("ExitPanel"));
             EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
         }},
        {"main menu: the exit panel closes", "MainMenu", [&] { menu()->OpenExitPanel(); },
         [] {
             EXPECT_FALSE(Shown("ExitPanel"));
             EXPECT_FALSE(Application::quitRequested());
         }},
        {"main menu: the settings panel closes", "MainMenu", [&] { menu()->OpenSettingsBtn(); },
         [] {
             // Outlasts the closing animation, since the main panel returns only at its end.
             Seconds(1.3);
             EXPECT_FALSE(Shown("SettingPanel"));
             EXPECT_TRUE(Shown("MainPanel"));
             // The same press must not both close the settings and open the exit panel.
             EXPECT_FALSE(Shown("ExitPanel"));
         }},
        {"main menu: the information panel closes", "MainMenu", [&] { menu()->OpenInfoBtn(); },
         [] {
             Seconds(1.3);
             EXPECT_FALSE(Shown("InfoPanel"));
             EXPECT_TRUE(Shown("MainPanel"));
         }},
        {"character selection goes back", "CharacterSelection", [] {},
         [] {
             // The scene change needs a few frames after the key before the new scene is active.
             Frames(2);
             EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
         }},
        {"level selection goes back", "Level", [] {},
         [] {
             Frames(2);
             EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh game, so a panel left open by the previous one cannot take
        // the Escape.
        Restart();
        StartGameAt(c.scene);
        c.before();
        Seconds(1.3); // past any opening animation
        Escape();
        c.expect();
    }
}
