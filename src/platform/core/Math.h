// Vector and rotation types and the numeric helpers game code uses; Unity-like left-handed world:
// +x right, +y up, +z forward, Euler angles in degrees applied z, then x, then y.
#pragma once

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 57.29578f;
inline constexpr float Infinity = INFINITY;

inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Shortest signed difference from current to target, in (-180, 180].
float DeltaAngle(float current, float target);
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime);
// Critically damped smoothing of an angle in degrees along the shortest arc.
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed = Infinity,
                      float deltaTime = -1.0f);
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8.0f);
}
inline int RoundToInt(float v) {
    return static_cast<int>(std::lround(v));
}
inline int FloorToInt(float v) {
    return static_cast<int>(std::floor(v));
}
} // namespace Mathf

// Rotation from Euler angles in degrees (z, then x, then y).
Quaternion QuaternionEuler(const Vector3& degrees);
inline Quaternion QuaternionEuler(float x, float y, float z) {
    return QuaternionEuler(Vector3(x, y, z));
}
// Euler angles in degrees, each in [0, 360).
Vector3 EulerAngles(const Quaternion& q);
Quaternion QuaternionAngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward (+z) looks along `forward` with `up` kept as close to up as possible.
Quaternion QuaternionLookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
inline Quaternion QuaternionIdentity() {
    return Quaternion(1, 0, 0, 0);
}

namespace Vec3 {
inline float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}
inline float Magnitude(const Vector3& v) {
    return glm::length(v);
}
inline Vector3 Normalized(const Vector3& v) {
    float m = glm::length(v);
    return m > 1e-5f ? v / m : Vector3(0.0f);
}
inline const Vector3 zero{0, 0, 0};
inline const Vector3 one{1, 1, 1};
inline const Vector3 up{0, 1, 0};
inline const Vector3 down{0, -1, 0};
inline const Vector3 forward{0, 0, 1};
inline const Vector3 right{1, 0, 0};
} // namespace Vec3

inline bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
