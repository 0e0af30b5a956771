#include "level/GamePlayKeys.h"

#include "level/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

bool GamePlayKeys::AnyKeyDown(std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (Input::GetKeyDown(n)) return true;
    return false;
}

bool GamePlayKeys::PressIfShown(Button* button) {
    if (!button || !EventSystem::current()) return false;
    Image* graphic = button->graphic();
    if (!graphic || !graphic->isVisible()) return false;
    return button->Press();
}

void GamePlayKeys::Update() {
    UIManager* ui = UIManager::instance.get();
    if (!ui) return;
    if (AnyKeyDown({"Escape"})) {
        if (ui->PausePanel && ui->PausePanel->activeSelf()) {
            if (GameObject* resume = GameObject::Find("ResumeBtn")) PressIfShown(resume->GetComponent<Button>());
        } else if (GameObject* pause = GameObject::Find("PauseBtn")) {
            PressIfShown(pause->GetComponent<Button>());
        }
    }
    if (AnyKeyDown({"Space"})) {
        if (!PressIfShown(ui->Stickbtn.get())) PressIfShown(ui->KnifeBtn.get());
    }
    if (AnyKeyDown({"Left Shift", "Right Shift"})) PressIfShown(ui->SprintBtn.get());
    if (AnyKeyDown({"E"})) {
        if (!PressIfShown(ui->EatBtn.get()) && !PressIfShown(ui->PickBtn.get())) PressIfShown(ui->FlameBtn.get());
    }
}
