// The scene the game opens at launch: pulses the logo, fills the loading bar for ten seconds, gives the
// progress record its first-run values, asks for the first screen's events and then opens the main menu.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "state/GameData.h"

#include <string>

class FirstLoadingHandler : public Component {
    HM_COMPONENT(FirstLoadingHandler)

public:
    GameData* Gdata = nullptr;
    Ref<Text> Progress;
    Ref<Slider> loadingbar;
    // Set by the scene; private in the editor's sense.
    Ref<GameObject> Logo;

    void Start() override;
    // Fills the bar to 100 over 10 s, then changes to "MainMenu".
    void LoadScene();

    static void DeclareOperations(Operations<FirstLoadingHandler>& ops);

private:
    // Runs the named step once `seconds` of unscaled time have passed.
    Routine AfterUnscaled(float seconds, std::string operation);
    void WaitForDataFetchFromPlayerPrefs();
    void ShowNecessaryAds();
};
