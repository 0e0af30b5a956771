// The view into the world: field of view, clip planes, projection of world points to screen pixels.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

// The camera's projection to screen pixels frozen for one pose and screen size: many points, one view matrix.
struct ScreenProjection {
    Matrix4x4 view{1.0f};
    float tanHalf = 1.0f, aspect = 1.0f;
    int width = 1, height = 1;
    // As Camera::WorldToScreenPoint.
    Vector3 operator()(const Vector3& world) const;
};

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
    // For projecting many points of one frame (the pose and screen of now).
    ScreenProjection Projection() const;
    // Left-handed, depth to [-1, 1] (OpenGL clip space).
    Matrix4x4 projectionMatrix(float aspect) const;
};
