#include "menus/MenuKeys.h"

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

namespace {
// Pressed only where a tap could press it: UI input is on and the button shows.
bool PressIfShown(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    Button* button = go ? go->GetComponent<Button>() : nullptr;
    if (!button || !EventSystem::current()) return false;
    Image* graphic = button->graphic();
    if (!graphic || !graphic->isVisible()) return false;
    return button->Press();
}
} // namespace

void MenuKeys::Update() {
    if (!Input::GetKeyDown("Escape") && !Input::GetKeyDown("Pad B")) return;
    for (const std::string& name : backButtons)
        if (PressIfShown(name)) return;
}
