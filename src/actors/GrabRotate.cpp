/*
 * Negates the axis, so a positive drag lowers the yaw.
 */
#include "actors/GrabRotate.h"

#include "platform/core/Input.h"
#include "platform/core/Transform.h"

void GrabRotate::Grab() {
    transform().Rotate(Vector3(0.0f, -Input::GetAxis("Mouse X") * RoatationSpeed, 0.0f));
}
