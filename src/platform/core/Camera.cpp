/*
 * Picks the main camera and turns world points into screen pixels. The view matrix and the tangent
 * of half the field of view go into a ScreenProjection, whose call operator does the work for
 * single points and batches alike; projectionMatrix builds the clip-space matrix apart from that.
 */
#include "platform/core/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"

#include <cmath>

Camera* Camera::main() {
    Camera* best = nullptr;
    // Asked several times a frame: the list of cameras, not every component.
    for (auto [base, cam] : Engine::ComponentsOfType<Camera>()) {
        if (!cam->isActiveAndEnabled()) continue;
        // Strictly greater, so on equal depth the camera met first stays.
        if (!best || cam->depth > best->depth) best = cam;
    }
    return best;
}

Matrix4x4 Camera::viewMatrix() const {
    // World to camera: the inverse of the camera's rotation and position (scale ignored).
    Quaternion r = transform().rotation();
    Vector3 p = transform().position();
    Matrix4x4 inv = glm::mat4_cast(glm::inverse(r));
    // An unrotated camera at (0, 0, -10) gets the translation (0, 0, 10), which puts the world
    // origin at depth 10.
    inv[3] = Vector4(-(glm::inverse(r) * p), 1.0f);
    return inv;
}

Matrix4x4 Camera::projectionMatrix(float aspect) const {
    float f = 1.0f / std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    float n = nearClipPlane, fa = farClipPlane;
    Matrix4x4 m(0.0f);
    m[0][0] = f / aspect;
    m[1][1] = f;
    // Left-handed: camera looks along +z; z_ndc from -1 (near) to 1 (far).
    m[2][2] = (fa + n) / (fa - n);
    // Makes w the view depth. At z = n the clip z comes to -n, which divides to -1; at z = fa it
    // divides to 1.
    m[2][3] = 1.0f;
    m[3][2] = -2.0f * fa * n / (fa - n);
    return m;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return WorldToScreenPoint(world, Screen::width(), Screen::height());
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world, int w, int h) const {
    ScreenProjection p{viewMatrix(), std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f),
                       static_cast<float>(w) / static_cast<float>(h), w, h};
    return p(world);
}

ScreenProjection Camera::Projection() const {
    return {viewMatrix(), std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f),
            static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()), Screen::width(),
            Screen::height()};
}

Vector3 ScreenProjection::operator()(const Vector3& world) const {
    Vector3 v = Vector3(view * Vector4(world, 1.0f));
    float z = v.z;
    // Keeps the division finite for points level with the camera. The returned z is the unclamped
    // one; where it is negative, x and y come out mirrored, so callers must check it.
    float dz = std::fabs(z) < 1e-6f ? 1e-6f : z;
    float ndcX = v.x / (dz * tanHalf * aspect);
    float ndcY = v.y / (dz * tanHalf);
    return Vector3((ndcX + 1.0f) * 0.5f * static_cast<float>(width), (ndcY + 1.0f) * 0.5f * static_cast<float>(height),
                   z);
}
