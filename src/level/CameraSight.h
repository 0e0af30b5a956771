// Whether the player can see the mouse: five points of its body (head, both flanks, back, tail root) against every
// opaque thing drawn, and whether one thing right at the lens fills most of the picture. The camera rig, the
// autopilot's hidden-frames measure and the tests share this one test.
#pragma once

#include "platform/core/Math.h"

#include <array>
#include <string>

class DrawnSolids;
class GameObject;

namespace CameraSight {
constexpr int kPoints = 5;
constexpr int kSeenAtLeast = 3;    // fewer points in sight than this: hidden
constexpr float kLensReach = 0.5f; // a thing this close in front of the camera...
constexpr float kLensShare = 0.5f; // ...over more than this share of the view rays hides the mouse too

// Where the camera looks from.
struct View {
    Vector3 eye{0.0f};
    Quaternion rotation = QuaternionIdentity();
    float fieldOfView = 60.0f; // vertical, degrees
    float aspect = 16.0f / 9.0f;
};

struct Sight {
    bool hidden = false;
    const GameObject* by = nullptr; // what hides it (when hidden)
    int seen = kPoints;             // body points in sight
};

// The middle of the mouse's drawn body (its position when it has no model).
Vector3 BodyCentre(GameObject& mouse);
// Head, left flank, right flank, back, tail root: a little inside the drawn surface of each.
std::array<Vector3, kPoints> BodyPoints(GameObject& mouse);
// The first opaque shape on the line from `eye` to `body`, or nullptr when the line is clear.
const GameObject* Blocker(const DrawnSolids& solids, const Vector3& eye, const Vector3& body);
// The one opaque thing within kLensReach of the camera that most of a small grid of view rays meets, or nullptr.
const GameObject* FillsTheLens(const DrawnSolids& solids, const View& view);
// The whole test: body points in sight, then the lens.
Sight See(const DrawnSolids& solids, const View& view, GameObject& mouse);
// The two halves of that test. Only what lies round the way from the eye to the mouse's BodyCentre can hide it: the
// shapes of `all` there, into `around`...
void TakeAround(DrawnSolids& around, const DrawnSolids& all, const Vector3& eye, const Vector3& centre);
// ...and the test among them, of the mouse's BodyPoints.
Sight SeeAmong(const DrawnSolids& around, const View& view, const std::array<Vector3, kPoints>& points);
} // namespace CameraSight
