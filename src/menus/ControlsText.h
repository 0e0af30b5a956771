// A text that names the controls of the device the player used last: the keys, or the game controller's buttons.
// "{Key.Act}" and "{Pad.Act}" in either text stand for the bound key or button as help texts name them, "{Hold}"
// for how sprint is asked for ("Hold", or "Press" in toggle mode).
#pragma once

#include "platform/core/Component.h"

#include <string>

class ControlsText : public Component {
    HM_COMPONENT(ControlsText)

public:
    std::string keysText;
    std::string padText;

    // `text` with each "{Key.<Action>}", "{Pad.<Action>}" and "{Hold}" replaced by what is chosen now.
    static std::string Filled(const std::string& text);

    void Start() override { Show(); }
    void Update() override { Show(); }

private:
    void Show();
};
