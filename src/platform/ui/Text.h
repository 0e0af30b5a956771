// A UI text label: string, font size in reference pixels, colour and alignment.
#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"

#include <string>

class Text : public Graphic {
    HM_COMPONENT(Text)
    Text() { raycastTarget = false; } // labels on buttons must not swallow the button's taps
    std::string text;
    int fontSize = 36;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    std::string font; // asset name of a TTF; empty for the default font
};
