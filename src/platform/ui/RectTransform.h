// Placement of a UI element inside its parent's rectangle: anchors, pivot, size and offset in reference pixels.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Noted.h"
#include "platform/ui/Rect.h"

#include <cstdint>

class Canvas;

class RectTransform : public Component {
    HM_COMPONENT(RectTransform)
    // Assigning a different value stamps the element (changedAt).
    struct Changed {
        RectTransform* owner = nullptr;
        void operator()() const {
            if (owner) owner->changedAt_ = ++changeCount_;
        }
    };
    using Field = NotedVector2<Changed>;

    RectTransform() = default;
    RectTransform(const RectTransform& o);

    // Fractions (0..1) of the parent rectangle.
    Field anchorMin{Changed{this}, Vector2(0.5f, 0.5f)};
    Field anchorMax{Changed{this}, Vector2(0.5f, 0.5f)};
    Field pivot{Changed{this}, Vector2(0.5f, 0.5f)};
    // Reference pixels (1920x1080 canvas units), multiplied by the canvas scale on screen.
    Field sizeDelta{Changed{this}, Vector2(100.0f, 100.0f)};
    Field anchoredPosition{Changed{this}, Vector2(0.0f, 0.0f)};
    // A scale a layout component sets (fitting the element into the free part of the screen), about the pivot
    // like the transform's x/y scale and on top of it, so animations of the transform's scale keep working.
    Field fitScale{Changed{this}, Vector2(1.0f, 1.0f)};

    // Each change of a placement field above (and each new element) takes the next number of one process-wide
    // count. A layout computed at count C from elements all stamped at most C is still current (with the
    // transforms' move stamps for their x/y scale, and the screen and canvas scale).
    static uint64_t changeCount() { return changeCount_; }
    uint64_t changedAt() const { return changedAt_; }

    // The element's rectangle on screen, after the canvas scale and the transform's x/y scale (about the pivot;
    // rotation is not applied). A canvas root covers the whole screen.
    Rect ScreenRect() const;
    // Screen pixels per reference pixel for children of this element (canvas scale times local scales).
    Vector2 unitScale() const;
    // Moves the element so its pivot lies at the screen point (x, y); z is ignored.
    void SetScreenPosition(const Vector3& screenPoint);
    Vector3 screenPosition() const;
    // The nearest Canvas on this object or above it, or nullptr.
    Canvas* canvas() const;
    RectTransform* parentRect() const;

    // Layout helpers. Anchor sets both anchors (and the pivot) to one point, e.g. (0, 1) for the top-left.
    RectTransform& Anchor(Vector2 anchorAndPivot);
    RectTransform& Anchor(Vector2 min, Vector2 max);
    RectTransform& Anchor(Vector2 min, Vector2 max, Vector2 pivotPoint);
    // Fixed size at an offset from the anchor point.
    RectTransform& SetRect(Vector2 position, Vector2 size);
    // Stretch over the whole parent with an inset (reference pixels) on every side.
    RectTransform& Stretch(float inset = 0.0f);

private:
    static inline uint64_t changeCount_ = 0;
    uint64_t changedAt_ = ++changeCount_;
};
