/*
 * Looks at the active scene each frame and taps the button that leads closer to the wanted level.
 * Update follows no stored plan: it decides anew from the scene, the panels and the level in play,
 * and remembers only when the scene changed and which round it last handed out.
 */
#include "qa/MenuWalk.h"

#include "level/GamePlayHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "qa/TapPacer.h"

namespace {
constexpr double kLockedAfter = 8.0; // a level button that does nothing for this long is locked

bool Active(const std::string& name) {
    return GameObject::Find(name) != nullptr;
}
} // namespace

void MenuWalk::Begin(int level) {
    level_ = level;
    lastScene_.clear();
    sceneSince_ = Time::unscaledTime();
    played_.reset();
}

GamePlayHandler* MenuWalk::round() const {
    return dynamic_cast<GamePlayHandler*>(played_.get());
}

MenuWalk::Step MenuWalk::Update(TapPacer& taps, bool adShowing) {
    const std::string& scene = SceneManager::GetActiveScene().name;
    double now = Time::unscaledTime();
    if (scene != lastScene_) {
        lastScene_ = scene;
        sceneSince_ = now;
    }
    if (scene == "MainMenu") {
        taps.Tap("PlayButton");
    } else if (scene == "CharacterSelection") {
        taps.Tap("SlectBtn0");
    } else if (scene == "Level") {
        taps.Tap("levelButtons" + std::to_string(level_));
        // The time runs from entering the scene, ads included; an ad only holds the answer back.
        if (now - sceneSince_ > kLockedAfter && !adShowing) return Step::Locked;
    } else if (scene == "GamePlay") {
        auto* gp = GamePlayHandler::instance.get();
        if (!gp) return Step::Walking;
        bool complete = Active("LevelCompletePanel");
        bool failed = Active("LevelFailed");
        int selected = gp->levelSelected();
        if (selected == level_ && !complete && !failed) {
            // A fresh round is told by its new handler object.
            if (played_.get() == gp) return Step::Walking; // this round was played already
            played_ = Ref<Component>(gp);
            return Step::Round;
        }
        if ((complete || failed) && selected == level_) {
            taps.Tap("RestartBtn");
        } else if (complete && selected + 1 == level_) {
            // With level_ 4, a completed level 3 goes on from here, while a failed level 3 leaves
            // through the main menu.
            taps.Tap("NextBtn");
        } else if (complete || failed || Active("PausePanel")) {
            taps.Tap("MainMenuBtn");
        } else {
            taps.Tap("PauseBtn");
        }
    }
    return Step::Walking;
}
