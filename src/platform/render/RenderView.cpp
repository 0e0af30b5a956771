/*
 * Builds camera matrices for a left-handed view along +z, bringing unusable lens values into range
 * first.
 */
#include "platform/render/RenderView.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

Matrix4x4 RenderView::Perspective(float fovDeg, float aspect, float nearClip, float farClip) {
    // Written as a negated test so that NaN is caught too.
    if (!(aspect > 0.0f)) aspect = 1.0f;
    nearClip = std::max(nearClip, 1e-4f);
    // Near and far must differ, or the depth mapping would divide by zero.
    farClip = std::max(farClip, nearClip * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(Mathf::Clamp(fovDeg, 1.0f, 179.0f)), aspect, nearClip, farClip);
}

RenderView RenderView::FromPose(const Vector3& position, const Quaternion& rotation, float fovDeg, float aspect,
                                float nearClip, float farClip) {
    RenderView v;
    Matrix4x4 world = glm::translate(Matrix4x4(1.0f), position) * glm::mat4_cast(glm::normalize(rotation));
    v.view = glm::inverse(world);
    v.projection = Perspective(fovDeg, aspect, nearClip, farClip);
    v.eye = position;
    return v;
}

RenderView RenderView::LookAt(const Vector3& eye, const Vector3& target, float fovDeg, float aspect, float nearClip,
                              float farClip) {
    RenderView v;
    Vector3 f = Vec3::Normalized(target - eye);
    // Looking almost straight up or down, +y would be parallel to the view and give no sideways
    // axis, so +z serves as up.
    Vector3 up = std::fabs(f.y) > 0.999f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    v.view = glm::lookAtLH(eye, target, up);
    v.projection = Perspective(fovDeg, aspect, nearClip, farClip);
    v.eye = eye;
    return v;
}
