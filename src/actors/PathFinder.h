// Asks the scene's guide spawner for a guide every time it is enabled.
#pragma once

#include "platform/core/Component.h"

class PathFinder : public Component {
    HM_COMPONENT(PathFinder)

public:
    void OnEnable() override;
};
