// The route to the goal drawn on the floor: a row of flat dots, each a bright disc on a dark rim so that it
// reads on grass, wood, tiles and the cave. Dots fade over the route's last metres. Unlit, casting no shadow,
// touching nothing, and out of the camera's sight tests. The dots are made once and moved, never remade.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <vector>

class MeshRenderer;

class RouteTrail : public Component {
    HM_COMPONENT(RouteTrail)

public:
    float step = 0.9f;     // between dots, along the route
    float fadeOver = 2.0f; // metres before the route's end over which the dots fade out
    float lift = 0.04f;    // above the mesh surface
    int maxDots = 48;      // they reach this many steps ahead of the mouse

    void Awake() override;

    // Lays the dots along `points` (walking order, on the mesh), counted back from its end so that they keep
    // their places while the mouse walks along; no points hides them all.
    void Show(const std::vector<Vector3>& points);
    void Hide();

    // How opaque a dot is `remaining` metres before the route's end: 0 at the end, 1 from `fadeOver` on.
    float Opacity(float remaining) const;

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
};
