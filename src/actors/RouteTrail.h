// The route to the goal drawn on the floor: a row of flat dots, each a bright disc on a dark rim so that it
// reads on grass, wood, tiles and the cave. Dots fade over the route's last metres. Unlit, casting no shadow,
// touching nothing, and out of the camera's sight tests. The dots are made once and moved, never remade. Far off
// and seen low, a rim would thin to under a pixel and leave the bright core on the ground alone: each frame the
// rims are widened to stay a few pixels wide on screen, across and along the view.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <vector>

class MeshRenderer;

class RouteTrail : public Component {
    HM_COMPONENT(RouteTrail)

public:
    float step = 0.9f;         // between dots, along the route
    float fadeOver = 2.0f;     // metres before the route's end over which the dots fade out
    float lift = 0.04f;        // above the mesh surface
    int maxDots = 48;          // they reach this many steps ahead of the mouse
    float minRimPixels = 2.0f; // the least width of a dot's rim on screen
    float minDotPixels = 1.5f; // a dot that cannot be drawn this high on screen is not drawn

    void Awake() override;
    void LateUpdate() override;

    // Lays the dots along `points` (walking order, on the mesh), counted back from its end so that they keep
    // their places while the mouse walks along; no points hides them all.
    void Show(const std::vector<Vector3>& points);
    void Hide();

    // How opaque a dot is `remaining` metres before the route's end: 0 at the end, 1 from `fadeOver` on.
    float Opacity(float remaining) const;

    // A dot's disc sizes (x across the view, z along it) where the view draws `pixelsPerMetre` pixels per metre
    // and meets the floor at an angle whose sine is `lowness`; all 0 for a dot too small to draw.
    struct DotSize {
        float rimAcross, rimAlong, coreAcross, coreAlong;
    };
    DotSize SizeSeenAt(float pixelsPerMetre, float lowness) const;
    // Turns and sizes the shown dots for a camera at `eye` drawing `pixelsPerMetreAtOne` pixels per metre of
    // what lies a metre away.
    void FitTo(const Vector3& eye, float pixelsPerMetreAtOne);

    struct Dot {
        Ref<GameObject> object;
        Ref<MeshRenderer> core, rim;
    };
    const std::vector<Dot>& dots() const { return dots_; }
    int shown() const { return shown_; }

private:
    Dot& DotAt(int i);
    std::vector<Dot> dots_;
    int shown_ = 0;
    // The view the shown dots were last fitted to: a still camera over still dots needs no refit.
    bool fitted_ = false;
    Vector3 fittedEye_{0.0f};
    float fittedPixels_ = 0.0f;
};
