#include "scenes/LevelScene.h"

#include "level/LevelCatalog.h"
#include "menus/LevelHandler.h"
#include "menus/MenuKeys.h"
#include "monetization/BannerClearance.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/FocusNavigator.h"
#include "scenes/MenuStyle.h"
#include "sound/AudioClipsSource.h"
#include "state/GameAssets.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
// The level tiles, five to a row from the top left. Up to two rows they have their full size (the five by two of
// ten levels); more rows shrink the whole grid to the band those two rows take, between the title and the spot
// of the character-selection buttons (bottom centre), where the second tap of a double tap must reach nothing.
struct LevelGrid {
    static constexpr int kColumns = 5;
    static constexpr float kTileWidth = 280.0f, kTileHeight = 210.0f;
    static constexpr float kPitchX = 360.0f, kPitchY = 260.0f;
    static constexpr float kTop = 200.0f + kTileHeight * 0.5f; // the band's top, from the screen's centre
    static constexpr float kBand = kTileHeight + kPitchY;      // the band's height: two rows

    explicit LevelGrid(int levels) {
        int rows = std::max(1, (levels + kColumns - 1) / kColumns);
        scale = std::min(1.0f, kBand / (kTileHeight + kPitchY * static_cast<float>(rows - 1)));
    }
    Vector2 Tile() const { return Vector2(kTileWidth, kTileHeight) * scale; }
    Vector2 At(int i) const {
        const float col = static_cast<float>(i % kColumns), row = static_cast<float>(i / kColumns);
        const float centreCol = static_cast<float>(kColumns - 1) * 0.5f;
        return Vector2((col - centreCol) * kPitchX * scale, kTop - (kTileHeight * 0.5f + row * kPitchY) * scale);
    }
    // The box round every tile, from the screen's centre.
    Vector2 Extent(int levels) const {
        const int rows = std::max(1, (levels + kColumns - 1) / kColumns);
        const int columns = std::clamp(levels, 1, kColumns);
        return Vector2(kPitchX * static_cast<float>(columns - 1) + kTileWidth,
                       kPitchY * static_cast<float>(rows - 1) + kTileHeight) *
               scale;
    }
    Vector2 Centre(int levels) const {
        const int rows = std::max(1, (levels + kColumns - 1) / kColumns);
        const int columns = std::clamp(levels, 1, kColumns);
        const float centreCol = static_cast<float>(kColumns - 1) * 0.5f;
        return Vector2((static_cast<float>(columns - 1) * 0.5f - centreCol) * kPitchX * scale,
                       kTop - (kTileHeight * 0.5f + static_cast<float>(rows - 1) * 0.5f * kPitchY) * scale);
    }
    float scale = 1.0f;
};
} // namespace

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

    // One tile per level record, five to a row; every level starts locked, with its watch-video button hidden,
    // as the screen expects. The offer sits inside its locked tile.
    std::string problem;
    const int levels = static_cast<int>(LevelCatalog::Load(LevelCatalog::DefaultPath(), &problem).size());
    if (!problem.empty()) Log::Error("Level records: " + problem);
    const LevelGrid grid(levels);
    auto px = [&grid](float v) { return static_cast<int>(std::lround(v * grid.scale)); };
    // The tiles share one box that keeps them on screen together (a larger UI scale shrinks it to fit).
    GameObject& tiles = UiBuild::Rect(canvas, "LevelTiles", UiRect::Centered(grid.Centre(levels), grid.Extent(levels)));
    tiles.SetTraced(false);
    tiles.AddComponent<BannerClearance>().onlyWhenScaledUp = true;
    for (int i = 0; i < levels; ++i) {
        GameObject& level =
            MenuStyle::Button(tiles, "levelButtons" + std::to_string(i), "Level " + std::to_string(i + 1),
                              UiRect::Centered(grid.At(i) - grid.Centre(levels), grid.Tile()),
                              MenuStyle::Call(h, &H::ChangeLevel, i), "MenuButton", px(40));
        level.GetComponent<Button>()->interactable = false;
        GameObject& lock = MenuStyle::Button(level, "LockButton" + std::to_string(i), "Level " + std::to_string(i + 1),
                                             UiRect::Fill(), MenuStyle::Call(h, &H::LockBtn), "LockButton", px(40));
        MenuStyle::LockIcon(
            lock, "LockButton" + std::to_string(i) + "Icon",
            UiRect::At(Vector2(1.0f, 1.0f), Vector2(-18, -16) * grid.scale, Vector2(44, 56) * grid.scale));
        MenuStyle::Label(lock, "LockButton" + std::to_string(i) + "Note", "locked",
                         UiRect::At(Vector2(0.5f, 0.0f), Vector2(0, 14) * grid.scale, Vector2(260, 50) * grid.scale),
                         px(30), MenuStyle::TextDark);
        // Over the lower part of the lock, where its note is.
        GameObject& video = MenuStyle::Button(
            level, "WatchVideoButtons" + std::to_string(i), "Watch video",
            UiRect::At(Vector2(0.5f, 0.0f), Vector2(0, 10) * grid.scale, Vector2(256, 70) * grid.scale),
            MenuStyle::Call(h, &H::WatchVideo), "VideoButton", px(32));
        video.SetActive(false);
        h.levelButtons.emplace_back(level.GetComponent<Button>());
        h.LockButton.emplace_back(lock.GetComponent<Button>());
        h.WatchVideoButtons.emplace_back(video.GetComponent<Button>());
    }

    MenuStyle::Button(canvas, "BackBtn", "Back", UiRect::At(Vector2(0.0f, 1.0f), Vector2(40, -40), Vector2(260, 110)),
                      MenuStyle::Call(h, &H::BackBtn), "MenuButtonDark");
}
