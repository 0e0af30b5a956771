// The loading scene between level selection and play: pulses the logo, waits four seconds, then loads
// "GamePlay" in the background while a label and a slider show the load fraction.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

class LoadingHandler : public Component {
    HM_COMPONENT(LoadingHandler)

public:
    Ref<Text> Progress;
    // Set by the scene; private in the editor's sense.
    Ref<GameObject> Logo;
    Ref<Slider> slider;

    void Start() override;

    // The label's text for a load progress: progress / 0.9 clamped to 0..1.
    static float Fraction(float progress);

private:
    Routine LoadScene();
};
