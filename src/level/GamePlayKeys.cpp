#include "level/GamePlayKeys.h"

#include "actors/MouseController.h"
#include "level/GamePlayHandler.h"
#include "level/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Gamepad.h"
#include "platform/core/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "state/ControlSettings.h"

namespace {
using Action = ControlSettings::Action;
} // namespace

bool GamePlayKeys::PressIfShown(Button* button) {
    if (!button || !EventSystem::current()) return false;
    Image* graphic = button->graphic();
    if (!graphic || !graphic->isVisible()) return false;
    // Press has the last word: its false makes a caller try the next button or keep a release
    // waiting.
    return button->Press();
}

bool GamePlayKeys::PanelOpen(const UIManager& ui) {
    for (const Ref<GameObject>* panel : {&ui.PausePanel, &ui.LevelCompletePanel, &ui.LevelFailed, &ui.WatchVideoPanel})
        if (GameObject* go = panel->get(); go && go->activeSelf()) return true;
    return false;
}

void GamePlayKeys::FollowSprintKey(Button* sprintButton) {
    auto* gp = GamePlayHandler::instance.get();
    auto* mouse = gp && gp->Player ? gp->Player->GetComponent<MouseController>() : nullptr;
    if (!mouse) return;
    if (ControlSettings::sprintMode() == ControlSettings::SprintMode::Toggle) {
        // Each press flips run and walk, as a tap on the button does.
        if (ControlSettings::Pressed(Action::Sprint)) PressIfShown(sprintButton);
        return;
    }
    bool held = ControlSettings::Held(Action::Sprint);
    if (held && !shiftHeld_) {
        releasePending_ = false;
        if (!mouse->isSprint) PressIfShown(sprintButton);
    } else if (!held && shiftHeld_) {
        releasePending_ = true;
    }
    shiftHeld_ = held;
    // Walk again once the button can be pressed (a panel may hide it as the key comes up).
    if (releasePending_ && (!mouse->isSprint || PressIfShown(sprintButton))) releasePending_ = false;
}

void GamePlayKeys::Update() {
    UIManager* ui = UIManager::instance.get();
    if (!ui) return;
    const bool paused = ui->PausePanel && ui->PausePanel->activeSelf();
    // A pad pulled out in play pauses, so the mouse does not run on unsteered.
    if (Gamepad::lostThisFrame() && !paused)
        if (GameObject* pause = GameObject::Find("PauseBtn")) PressIfShown(pause->GetComponent<Button>());
    if (ControlSettings::Pressed(Action::Pause)) {
        if (paused) {
            if (GameObject* resume = GameObject::Find("ResumeBtn")) PressIfShown(resume->GetComponent<Button>());
        } else if (GameObject* pause = GameObject::Find("PauseBtn")) {
            PressIfShown(pause->GetComponent<Button>());
        }
    }
    if (ControlSettings::Pressed(Action::Attack)) {
        if (!PressIfShown(ui->Stickbtn.get())) PressIfShown(ui->KnifeBtn.get());
    }
    FollowSprintKey(ui->SprintBtn.get());
    // On a panel A presses the focused button; counting last frame too keeps the A that closed one from acting.
    const bool panelOpen = PanelOpen(*ui);
    const bool padActs = !panelOpen && !panelOpenLastFrame_;
    panelOpenLastFrame_ = panelOpen;
    const std::string actPad = ControlSettings::Pad(Action::Act);
    if (Input::GetKeyDown(ControlSettings::Key(Action::Act)) || (padActs && Input::GetKeyDown(actPad))) {
        if (!PressIfShown(ui->EatBtn.get()) && !PressIfShown(ui->PickBtn.get())) PressIfShown(ui->FlameBtn.get());
    }
}
