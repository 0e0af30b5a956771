/*
 * Turns the player's trigger contacts into game actions. OnTriggerEnter tests the end tag first,
 * then the layers, and stops at the first match. Three of the layers only leave a callback on a UI
 * button, which runs when that button is clicked; OnTriggerExit hands the same button to the UI
 * manager for listener removal.
 */
#include "level/PlayerTriggerToOtherObjects.h"

#include "level/GamePlayHandler.h"
#include "level/MouseTrap.h"
#include "level/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Tween.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "state/Required.h"

namespace {
bool OnLayer(const GameObject& g, const char* layerName) {
    int layer = LayerMask::NameToLayer(layerName);
    // A negative index means no match, even for an object whose own layer is negative.
    return layer >= 0 && g.layer == layer;
}

// Shows the button and adds one more pending action.
void Offer(Button* button, std::function<void()> action) {
    // Callers pass null when there is no UI manager, and the action is then dropped.
    if (!button) return;
    button->gameObject().SetActive(true);
    button->onClick.AddListener(std::move(action));
}
} // namespace

void PlayerTriggerToOtherObjects::OnTriggerEnter(Collider& other) {
    GameObject& g = other.gameObject();
    UIManager* ui = UIManager::instance.get();
    if (g.CompareTag("EndTrigger")) {
        if (auto* handler = Required<GamePlayHandler>("EndTrigger")) handler->StartEndCutCam();
        return;
    }
    if (OnLayer(g, "EatAble")) {
        // The object and its tag are read when the button is pressed, not now.
        Offer(ui ? ui->EatBtn.get() : nullptr, [item = Ref<GameObject>(g)] {
            auto* handler = Required<GamePlayHandler>("EatBtn");
            // Both are checked at press time, since the click can come well after the touch.
            if (handler && item) handler->EatBtn(*item, item->tag);
        });
        return;
    }
    if (OnLayer(g, "PickAble")) {
        Offer(ui ? ui->PickBtn.get() : nullptr, [item = Ref<GameObject>(g)] {
            auto* handler = Required<GamePlayHandler>("PickBtn");
            if (handler && item) handler->PickBtn(*item, item->tag);
        });
        return;
    }
    if (OnLayer(g, "FlammAble")) {
        // Captures nothing: unlike the other two actions, the handler is not told which object was
        // touched.
        Offer(ui ? ui->FlameBtn.get() : nullptr, [] {
            if (auto* handler = Required<GamePlayHandler>("FlameBtn")) handler->FlameBtn();
        });
        return;
    }
    if (OnLayer(g, "HarmFul")) {
        if (auto* trap = g.GetComponent<MouseTrap>()) trap->CatchMouse();
        return;
    }
    if (OnLayer(g, "CaveDoor")) {
        // The target is a fixed local rotation, not a turn added to the current one.
        Tweens::LocalRotateTo(g, Vector3(4.393f, -90.35201f, 89.62701f), 2.0f);
    }
}

void PlayerTriggerToOtherObjects::OnTriggerExit(Collider& other) {
    GameObject& g = other.gameObject();
    UIManager* ui = UIManager::instance.get();
    if (!ui) return;
    // The same call serves all three buttons despite its name; the argument picks which.
    if (OnLayer(g, "EatAble") && ui->EatBtn) ui->RemoveAllListnersEatBtn(*ui->EatBtn);
    if (OnLayer(g, "PickAble") && ui->PickBtn) ui->RemoveAllListnersEatBtn(*ui->PickBtn);
    if (OnLayer(g, "FlammAble") && ui->FlameBtn) ui->RemoveAllListnersEatBtn(*ui->FlameBtn);
}
