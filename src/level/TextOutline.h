// Dark copies of a label drawn around it, a little off each way, so light letters read over light and dark
// backgrounds alike (a bar's fill under its digits). The copies follow the label's words every frame.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

#include <vector>

class TextOutline : public Component {
    HM_COMPONENT(TextOutline)

public:
    Ref<Text> source;
    std::vector<Ref<Text>> copies; // drawn before the source

    void LateUpdate() override;
};
