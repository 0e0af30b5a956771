// The display page opened from Settings: UI scale steps with the value shown, and the captions and reduced
// motion switches, each reading ON or OFF. Every change is stored and applied at once.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class DisplayPanel : public Component {
    HM_COMPONENT(DisplayPanel)

public:
    Ref<GameObject> Panel;
    Ref<GameObject> SettingsPage; // hidden under the page while it shows
    Ref<Text> UiScaleValue;
    Ref<Button> CaptionsButton;
    Ref<Button> ReducedMotionButton;

    void OpenDisplayBtn();
    void CloseDisplayBtn();
    void UiScaleDown();
    void UiScaleUp();
    void CaptionsBtn();
    void ReducedMotionBtn();

    static void DeclareOperations(Operations<DisplayPanel>& ops);

private:
    void Show();
};
