// Escape is the back button of a menu screen: it presses the first of the screen's back buttons that shows
// (a panel's close button before the screen's own back action), as a tap on it would.
#pragma once

#include "platform/core/Component.h"

#include <string>
#include <vector>

class MenuKeys : public Component {
    HM_COMPONENT(MenuKeys)

public:
    // Button object names, tried in order.
    std::vector<std::string> backButtons;

    void Update() override;
};
