// Whether the player can see the mouse: a line from the camera to the middle of the mouse's body against every
// opaque thing drawn. The camera rig, the autopilot's hidden-frames measure and the tests share this one test.
#pragma once

#include "platform/core/Math.h"

#include <string>

class DrawnSolids;
class GameObject;

namespace CameraSight {
// The middle of the mouse's drawn body (its position when it has no model).
Vector3 BodyCentre(GameObject& mouse);
// The first opaque shape on the line from `eye` to `body`, or nullptr when the line is clear.
const GameObject* Blocker(const DrawnSolids& solids, const Vector3& eye, const Vector3& body);
} // namespace CameraSight
