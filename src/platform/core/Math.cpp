/*
 * Works out angle differences, damped motion and conversions between quaternions, Euler angles and
 * view directions. SmoothDampAngle unwraps its target with DeltaAngle and leaves the rest to
 * SmoothDamp; the caller keeps the velocity between calls. QuaternionEuler and EulerAngles rely on
 * the same rotation order, so a change to one needs the matching change in the other.
 */
#include "platform/core/Math.h"

#include "platform/core/Time.h"

namespace Mathf {

float DeltaAngle(float current, float target) {
    // From 350 to 10 the raw -340 repeats to 20; from 10 to 350 it stays 340, which then becomes
    // -20.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // The working target moves with the clamped change, so a far target pulls no harder than one
    // maxChange away.
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the original target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        currentVelocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    if (deltaTime < 0.0f) deltaTime = Time::deltaTime();
    // From 350 towards 10 this aims at 370, and the result is not wrapped back below 360.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

} // namespace Mathf

Quaternion QuaternionAngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Mathf::Deg2Rad, Vec3::Normalized(axis));
}

Quaternion QuaternionEuler(const Vector3& d) {
    Quaternion qy = QuaternionAngleAxis(d.y, Vector3(0, 1, 0));
    Quaternion qx = QuaternionAngleAxis(d.x, Vector3(1, 0, 0));
    Quaternion qz = QuaternionAngleAxis(d.z, Vector3(0, 0, 1));
    return qy * qx * qz;
}

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself, which must read as 0.
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}

Vector3 EulerAngles(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; R = Ry * Rx * Rz.  R[1][2] (row 1, col 2) = -sin(x).
    float r12 = m[2][1];
    // Rounding can push the sine just past 1, where asin gives NaN. x comes out between -90 and 90
    // before wrapping, so Euler (100, 0, 0) reads back as (80, 180, 180), the same rotation.
    float x = std::asin(Mathf::Clamp(-r12, -1.0f, 1.0f));
    float y, z;
    if (std::fabs(r12) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything in y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return Vector3(Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg));
}

Quaternion QuaternionLookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    Vector3 f = Vec3::Normalized(forwardIn);
    if (glm::length(f) < 1e-5f) return QuaternionIdentity();
    Vector3 up = Vec3::Normalized(upIn);
    // With up along forward the cross product below vanishes, so another axis steps in: looking
    // straight up uses +x.
    if (std::fabs(glm::dot(f, up)) > 0.9999f) up = std::fabs(f.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    // Left-handed basis: right = up x forward.
    Vector3 r = Vec3::Normalized(glm::cross(up, f));
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: x axis, y axis, z axis
    return glm::normalize(glm::quat_cast(m));
}
