// The view into the world: field of view, clip planes, projection of world points to screen pixels.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Camera : public Component {
    HM_COMPONENT(Camera)
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 500.0f;
    float depth = 0.0f; // the highest active camera is the main one
    Vector4 backgroundColor{0.53f, 0.75f, 0.92f, 1.0f};

    // The active, enabled camera with the highest depth (the first created on a tie), or nullptr.
    static Camera* main();

    // Pixels from the bottom-left corner; z is the depth in front of the camera (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world, int screenWidth, int screenHeight) const;
    Matrix4x4 viewMatrix() const;
    // Left-handed, depth to [-1, 1] (OpenGL clip space).
    Matrix4x4 projectionMatrix(float aspect) const;
};
