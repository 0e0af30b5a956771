// Where the 3D pass looks from and what lights it: camera matrices (left-handed, +z forward) and the sun.
#pragma once

#include "platform/core/Math.h"

struct Lighting {
    // The way the light travels (a sun high behind the left shoulder by default).
    Vector3 direction{-0.321f, -0.766f, 0.557f};
    Vector3 color{0.85f, 0.82f, 0.76f};
    Vector3 skyAmbient{0.42f, 0.45f, 0.52f};
    Vector3 groundAmbient{0.26f, 0.24f, 0.22f};
    bool shadows = true;
    // 0 no darkening in shadow, 1 the sun fully blocked.
    float shadowStrength = 0.8f;
    // Side of the cube in front of the camera that receives shadows (beyond it everything is lit). The play
    // camera keeps within 5 units of the mouse, so this covers what is looked at with finer shadow texels.
    float shadowDistance = 18.0f;
};

struct RenderView {
    Matrix4x4 view{1.0f};
    Matrix4x4 projection{1.0f};
    Vector3 eye{0.0f};
    Vector4 clearColor{0.55f, 0.70f, 0.85f, 1.0f};
    bool clear = true;
    // The GL framebuffer drawn into: 0 is the window's; an offscreen picture names its own.
    unsigned framebuffer = 0;
    // Items whose lowest point lies above this height are left out (a map from above looks under the roofs).
    float maxBottom = 1e30f;

    // A camera at `position` with rotation `rotation` looking along its +z; fov is vertical, in degrees.
    static RenderView FromPose(const Vector3& position, const Quaternion& rotation, float fovDeg, float aspect,
                               float nearClip, float farClip);
    static RenderView LookAt(const Vector3& eye, const Vector3& target, float fovDeg, float aspect, float nearClip,
                             float farClip);
    static Matrix4x4 Perspective(float fovDeg, float aspect, float nearClip, float farClip);
};
