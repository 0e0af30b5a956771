// Where things of play are on screen, in screen pixels: a UI element with what it draws around it, and the
// mouse's body seen through the play camera. Layout code keeps its boxes apart with these.
#pragma once

#include "platform/ui/Rect.h"
#include "platform/ui/UiWatch.h"

#include <utility>
#include <vector>

class GameObject;
class Graphic;

namespace HudRects {
// The smallest rectangle holding every shown graphic (image, text) of `ui` and its children; false when none
// shows (inactive, under a disabled canvas, or holding no graphic).
bool Footprint(const GameObject& ui, Rect& out);
// The mouse in play as the main camera draws it: its body's drawn parts projected to the screen. False when no
// mouse shows or a part lies behind the camera.
bool Mouse(Rect& out);
// The whole screen.
Rect Screen();
// The smallest rectangle holding both.
Rect Join(const Rect& a, const Rect& b);

// One UI object's Footprint, worked out again only once something it was worked out from changed: the objects
// above and below it (their activity, components and destroys), their placement and x/y scale (the object's own
// placement by value), the graphics' alpha, the canvases' settings, the player's UI scale or the screen.
class FootprintMemo {
public:
    // As Footprint(ui, out).
    bool Get(const GameObject& ui, Rect& out);

private:
    void WatchBelow(const GameObject& go);
    const GameObject* ui_ = nullptr;
    UiWatch watch_;
    std::vector<std::pair<const Graphic*, float>> alphas_;
    bool any_ = false;
    Rect rect_;
};
} // namespace HudRects
