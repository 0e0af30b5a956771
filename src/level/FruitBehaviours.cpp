/*
 * Eat starts a coroutine that hides one child a second and finishes through EndEatProcess. The
 * eating_ flag tells OnDisable whether the sequence was cut short, so a normal end and an
 * interruption do the same clean-up without doing it twice.
 */
#include "level/FruitBehaviours.h"

#include "level/UIManager.h"
#include "platform/core/GameObject.h"

#include <algorithm>

void FruitBehaviours::DeclareOperations(Operations<FruitBehaviours>& ops) {
    ops.Add("Eat", &FruitBehaviours::Eat);
    ops.Add("EndEatProcess", &FruitBehaviours::EndEatProcess);
}

void FruitBehaviours::Eat() {
    childcount = gameObject().childCount();
    eating_ = true;
    StartCoroutine(EatRoutine());
}

Routine FruitBehaviours::EatRoutine() {
    for (int i = 0; i < childcount; ++i) {
        // The wait comes before each bite, so three children are gone after three seconds.
        co_await WaitForSeconds{1.0f};
        if (i < gameObject().childCount()) gameObject().GetChild(i).SetActive(false);
        if (i + 1 == childcount) EndEatProcess();
    }
}

void FruitBehaviours::EndEatProcess() {
    // Cleared before hiding, because hiding brings on OnDisable, which would otherwise repeat the
    // clean-up.
    eating_ = false;
    gameObject().SetActive(false);
    RestoreBites();
    ReopenUiInput();
}

void FruitBehaviours::OnDisable() {
    if (!eating_) return;
    // The routine has stopped with the object; without this the UI would stay deaf for the rest of the level.
    eating_ = false;
    // A hidden parent leaves this object's own active flag set; clearing it keeps the copy from
    // reappearing with the mouse.
    gameObject().SetActive(false);
    RestoreBites();
    ReopenUiInput();
}

void FruitBehaviours::RestoreBites() {
    int n = std::min(childcount, gameObject().childCount());
    for (int i = 0; i < n; ++i) gameObject().GetChild(i).SetActive(true);
}

void FruitBehaviours::ReopenUiInput() {
    if (auto* ui = UIManager::instance.get(); ui && ui->EventSystem) ui->EventSystem->SetActive(true);
}
