// A UI picture: a sprite (overridable), tint and an optional fill for bars and dials.
#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

class Image : public Graphic {
    HM_COMPONENT(Image)
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    const Sprite* sprite = nullptr;         // the authored picture; nullptr draws a plain rectangle in `color`
    const Sprite* overrideSprite = nullptr; // shown instead of `sprite` while set
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f; // 0..1, used when type is Filled
    bool preserveAspect = false;

    const Sprite* displayedSprite() const { return overrideSprite ? overrideSprite : sprite; }
    // Name of the displayed sprite, empty when none.
    std::string displayedSpriteName() const;
    // Screen pixels, rounded to whole pixels.
    Rect GetPixelAdjustedRect() const;
};
