// Root of a UI tree: covers the screen and scales its contents from a 1920x1080 reference resolution.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

// A disabled Canvas component (or one on an inactive object) draws nothing and takes no input.
class Canvas : public Component {
    HM_COMPONENT(Canvas)
    int sortingOrder = 0; // higher draws on top and gets taps first
    Vector2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.5f; // 0 follows the width, 1 the height, between blends logarithmically
    // Never scale the reference width past the screen's: on a screen narrower than the reference shape (a
    // portrait phone, 4:3) a row laid out across the reference width stays on screen instead of running off
    // both sides. As wide as the reference shape or wider, it changes nothing.
    bool fitReferenceWidth = true;

    // Screen pixels per reference pixel for the current screen size and the player's UI scale.
    float scaleFactor() const;
    // The player's UI scale, shared by every canvas: 2 halves each canvas's reference size, so text and buttons
    // are drawn twice as large. Clamped to [kMinUiScale, kMaxUiScale]; 1 by default.
    static float uiScale();
    static void SetUiScale(float scale);
    static constexpr float kMinUiScale = 0.75f;
    static constexpr float kMaxUiScale = 2.0f;
    // Active and enabled canvases, the topmost (highest sortingOrder, later created on a tie) first.
    static std::vector<Canvas*> SortedForInput();
    // Active and enabled canvases in drawing order (back to front).
    static std::vector<Canvas*> SortedForDrawing();

    void OnEnable() override;
    void OnDisable() override;
};
