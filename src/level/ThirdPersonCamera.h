// The gameplay camera rig: follows the mouse from behind and above; horizontal drags on the free right half of
// the screen ("Mouse X") turn it, and the tilt stays within limits. The mouse controller reads its yaw.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class ThirdPersonCamera : public Component {
    HM_COMPONENT(ThirdPersonCamera)

public:
    Ref<GameObject> target;       // the mouse
    Ref<GameObject> cameraObject; // the child carrying the Camera, pulled in front of walls
    float yaw = 0.0f;             // degrees about +y
    float pitch = 22.0f;          // degrees down
    float minPitch = 8.0f;
    float maxPitch = 50.0f;
    float distance = 5.5f;
    float pivotHeight = 1.0f;     // above the target's position
    float lookSensitivity = 1.0f; // degrees per unit of "Mouse X"
    float followSharpness = 14.0f;

    void OnEnable() override;
    void LateUpdate() override;

    // Jumps to the target at once, facing the way it faces.
    void Snap();

private:
    void PlaceCamera();
};
