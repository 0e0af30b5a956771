// A rigid body on a scene object. The world has no gravity and no forces: game code and agents move things, so
// the body marks what moves as one (its colliders raise no trigger events among themselves) and carries the
// kinematic flag and the constraint flags the game sets.
#pragma once

#include "platform/core/Component.h"

// Flags for Rigidbody::constraints (combine with |).
struct RigidbodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 2;
    static constexpr int FreezePositionY = 4;
    static constexpr int FreezePositionZ = 8;
    static constexpr int FreezeRotationX = 16;
    static constexpr int FreezeRotationY = 32;
    static constexpr int FreezeRotationZ = 64;
    static constexpr int FreezePosition = 14;
    static constexpr int FreezeRotation = 112;
    static constexpr int FreezeAll = 126;
};

class Rigidbody : public Component {
    HM_COMPONENT(Rigidbody)
    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;
    ~Rigidbody() override;

    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1.0f;
    int constraints = RigidbodyConstraints::None;

    bool IsFrozen(int flags) const { return (constraints & flags) == flags; }

    void Awake() override;
    void OnDestroy() override;
};
