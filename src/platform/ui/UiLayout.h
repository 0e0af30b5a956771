// Top-down layout of UI trees: an element's rectangle from its parent's, so a walk over a canvas pays once per
// element (ScreenRect() on its own walks up to the canvas every time).
#pragma once

#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

class GameObject;
class RectTransform;

struct UiLayout {
    Rect rect;
    Vector2 unit{1.0f}; // screen pixels per reference pixel for children

    // The whole screen at a canvas scale.
    static UiLayout Screen(float canvasScale);
    // The element's layout inside this one (its anchors, pivot, size, offset, the transform's x/y scale and its
    // fit scale).
    UiLayout Child(const RectTransform& rt) const;
    // The layout of an object's RectTransform computed from the root (screen layout when it has none).
    static UiLayout Of(const GameObject& go);
};

// Exact-type component lookups without dynamic_cast (the UI walks them for every element, every frame).
class UiComponents {
public:
    template <class T> static T* Exact(const GameObject& go);
};
