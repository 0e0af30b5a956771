#include "level/ThirdPersonCamera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Math.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"

#include <cmath>

void ThirdPersonCamera::OnEnable() {
    Snap();
}

void ThirdPersonCamera::Snap() {
    if (!target) return;
    yaw = target->transform().eulerAngles().y;
    transform().SetPosition(target->transform().position() + Vector3(0.0f, pivotHeight, 0.0f));
    PlaceCamera();
}

void ThirdPersonCamera::LateUpdate() {
    // The left half holds the joystick: drags there never turn the view.
    bool leftHalfDrag = Input::pointerHeld() && Input::mousePosition().x < Screen::width() * 0.5f;
    if (!leftHalfDrag) {
        yaw = std::fmod(yaw + Input::GetAxis("Mouse X") * lookSensitivity, 360.0f);
        pitch = Mathf::Clamp(pitch - Input::GetAxis("Mouse Y") * lookSensitivity, minPitch, maxPitch);
    }
    if (target) {
        Vector3 goal = target->transform().position() + Vector3(0.0f, pivotHeight, 0.0f);
        float dt = Time::deltaTime();
        float t = 1.0f - std::exp(-followSharpness * dt);
        Vector3 at = transform().position();
        // Door triggers move the mouse far in one frame: follow at once rather than glide through the wall.
        if (Vec3::Distance(at, goal) > 4.0f) t = 1.0f;
        transform().SetPosition(at + (goal - at) * t);
    }
    PlaceCamera();
}

void ThirdPersonCamera::PlaceCamera() {
    transform().SetRotation(QuaternionEuler(pitch, yaw, 0.0f));
    if (!cameraObject) return;
    Vector3 pivot = transform().position();
    Vector3 back = -transform().forward();
    float d = distance;
    RaycastHit hit;
    int mask = Physics::DefaultRaycastLayers;
    if (target && target->layer > 0) mask &= ~(1 << target->layer);
    if (Physics::Raycast(pivot, back, distance + 0.3f, hit, mask)) d = std::max(0.4f, hit.distance - 0.3f);
    cameraObject->transform().localPosition = Vector3(0.0f, 0.0f, -d);
    cameraObject->transform().localRotation = QuaternionIdentity();
}
