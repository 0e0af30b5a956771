// What a layout worked out from a UI tree read, to tell later whether it still holds: the tree's shape, activity,
// components and destroys, the placement and x/y scale of the elements read, the settings of the canvases read,
// the player's UI scale and the screen size. Checking costs a few reads per element instead of a layout.
#pragma once

#include "platform/core/Math.h"
#include "platform/ui/UiLayout.h"

#include <cstdint>
#include <vector>

class Canvas;
class GameObject;
class RectTransform;
class Transform;

class UiWatch {
public:
    // Starts over from the state as it is now, with nothing read yet.
    void Begin();
    // What the layout reads of `go` itself: its RectTransform with its transform's scale, its Canvas. With
    // `placementByValue` its placement counts as changed only when it differs from now, not when it was written:
    // for an element moved away and back each frame before it is asked about.
    void Add(const GameObject& go, bool placementByValue = false);
    // `go` and every object above it: what UiLayout::Of(go) reads.
    void AddChain(const GameObject& go);
    // Nothing read changed since Begin (false before the first Begin).
    bool Current() const;

private:
    struct CanvasSettings {
        const Canvas* canvas;
        Vector2 reference;
        float match;
        bool fitWidth;
        bool operator==(const CanvasSettings&) const = default;
    };
    static CanvasSettings SettingsOf(const Canvas& c);
    bool begun_ = false;
    uint64_t tree_ = 0, components_ = 0, changes_ = 0, moves_ = 0;
    int width_ = 0, height_ = 0;
    float uiScale_ = 0.0f;
    struct Placement {
        const RectTransform* rect;
        Vector2 fields[6];
    };
    static Placement PlacementOf(const RectTransform& rt);
    static bool Same(const Placement& a, const Placement& b);
    std::vector<const RectTransform*> rects_;
    std::vector<Placement> placements_;
    std::vector<const Transform*> transforms_;
    std::vector<CanvasSettings> canvases_;
};

// UiLayout::Of for one object at a time, worked out again only once something it reads changed.
class UiLayoutMemo {
public:
    const UiLayout& Of(const GameObject& go);

private:
    const GameObject* go_ = nullptr;
    UiWatch watch_;
    UiLayout layout_;
};
