#include "scenes/LevelScene.h"

#include "menus/LevelHandler.h"
#include "menus/MenuKeys.h"
#include "platform/core/Camera.h"
#include "platform/core/Scene.h"
#include "platform/ui/FocusNavigator.h"
#include "scenes/MenuStyle.h"
#include "sound/AudioClipsSource.h"
#include "state/GameAssets.h"

#include <string>

void BuildLevelScene(Scene& /*scene*/) {
    MenuStyle::DefineSprites();
    using H = LevelHandler;

    GameObject::Create("Main Camera").AddComponent<Camera>().backgroundColor = MenuStyle::Backdrop;
    GameObject::Create("AudioClipsSource").AddComponent<AudioClipsSource>().AssignClipsFromAssets();

    GameObject& handlerObject = GameObject::Create("LevelHandler");
    auto& h = handlerObject.AddComponent<LevelHandler>();
    handlerObject.AddComponent<FocusNavigator>();
    handlerObject.AddComponent<MenuKeys>().backButtons = {"BackBtn"};
    h.Gdata = &GameAssets::gameData();

    GameObject& canvas = UiBuild::Canvas("Canvas");
    UiBuild::Panel(canvas, "Background", UiRect::Fill(), MenuStyle::Backdrop).SetTraced(false);
    MenuStyle::Label(canvas, "Title", "Choose a level",
                     UiRect::At(Vector2(0.5f, 1.0f), Vector2(0, -40), Vector2(1200, 110)), 80);

    // Five by two; every level starts locked, with its watch-video button hidden, as the screen expects. The
    // offer sits inside its locked tile, and the grid stays above the spot of the character-selection button
    // (bottom centre): a double tap there must not reach a level or an offer once this screen is up.
    constexpr int kLevels = 10;
    for (int i = 0; i < kLevels; ++i) {
        const int col = i % 5;
        const int row = i / 5;
        Vector2 at(-720.0f + 360.0f * static_cast<float>(col), 200.0f - 260.0f * static_cast<float>(row));
        GameObject& level =
            MenuStyle::Button(canvas, "levelButtons" + std::to_string(i), "Level " + std::to_string(i + 1),
                              UiRect::Centered(at, Vector2(280, 210)), MenuStyle::Call(h, &H::ChangeLevel, i));
        level.GetComponent<Button>()->interactable = false;
        GameObject& lock = MenuStyle::Button(level, "LockButton" + std::to_string(i), "Level " + std::to_string(i + 1),
                                             UiRect::Fill(), MenuStyle::Call(h, &H::LockBtn), "LockButton");
        MenuStyle::Label(lock, "LockButton" + std::to_string(i) + "Note", "locked",
                         UiRect::At(Vector2(0.5f, 0.0f), Vector2(0, 14), Vector2(260, 50)), 30, MenuStyle::TextDark);
        // Over the lower part of the lock, where its note is.
        GameObject& video = MenuStyle::Button(level, "WatchVideoButtons" + std::to_string(i), "Watch video",
                                              UiRect::At(Vector2(0.5f, 0.0f), Vector2(0, 10), Vector2(256, 70)),
                                              MenuStyle::Call(h, &H::WatchVideo), "VideoButton", 32);
        video.SetActive(false);
        h.levelButtons.emplace_back(level.GetComponent<Button>());
        h.LockButton.emplace_back(lock.GetComponent<Button>());
        h.WatchVideoButtons.emplace_back(video.GetComponent<Button>());
    }

    MenuStyle::Button(canvas, "BackBtn", "Back", UiRect::At(Vector2(0.0f, 1.0f), Vector2(40, -40), Vector2(260, 110)),
                      MenuStyle::Call(h, &H::BackBtn), "MenuButtonDark");
}
