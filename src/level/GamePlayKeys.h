// Keyboard play in the window, with the keys the player bound (ControlSettings; the defaults named here): Space
// attacks while a weapon button shows, Shift held sprints and released walks (or each press flips sprint in
// toggle mode), E presses the action button that shows, Escape pauses and resumes. Keys press the same buttons a
// tap would. A pad does the same: A acts, X attacks, left bumper sprints, B or Start pauses and resumes, and
// losing the pad in play pauses. While a pause, offer or end panel is open, A is the panel's (its focus ring).
#pragma once

#include "platform/core/Component.h"

class Button;
class UIManager;

class GamePlayKeys : public Component {
    HM_COMPONENT(GamePlayKeys)

public:
    void Update() override;

    // Presses the button when a tap could: UI input is on, the button shows and it is interactable.
    static bool PressIfShown(Button* button);

private:
    // A pause, watch-video, level complete or level failed panel is open.
    static bool PanelOpen(const UIManager& ui);
    // Presses the sprint button when the mouse's sprint differs from what the held key asks for.
    void FollowSprintKey(Button* sprintButton);

    bool shiftHeld_ = false;
    bool releasePending_ = false; // Shift came up while the button could not be pressed
    bool panelOpenLastFrame_ = false;
};
