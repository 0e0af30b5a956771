// A text that names the controls of the device the player used last: the keys, or the game controller's buttons.
#pragma once

#include "platform/core/Component.h"

#include <string>

class ControlsText : public Component {
    HM_COMPONENT(ControlsText)

public:
    std::string keysText;
    std::string padText;

    void Start() override { Show(); }
    void Update() override { Show(); }

private:
    void Show();
};
