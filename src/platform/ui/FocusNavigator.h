// Menus by game controller: the d-pad or the left stick moves a visible focus ring between the buttons a tap
// could press now, in reading order (top row first, left to right), and A presses the focused one.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

class Button;
class GameObject;

class FocusNavigator : public Component {
    HM_COMPONENT(FocusNavigator)

public:
    void Update() override;
    void OnDisable() override;

    // The buttons a tap at their centre would press now (shown, interactable, nothing over them), in reading order.
    static std::vector<Button*> Candidates();
    Button* focused() const { return focused_.get(); }
    // Moves the focus by `step` in reading order (wrapping); with no focus, onto the first button.
    void Move(int step);
    bool PressFocused();

private:
    void PlaceRing();

    Ref<Button> focused_;
    Ref<GameObject> ring_;
    int stickRow_ = 0; // the left stick's last flick direction, so a held stick moves once
};
