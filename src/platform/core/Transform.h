// Position, rotation and scale of a scene object, local to its parent; world values walk the parent chain.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Noted.h"

#include <array>
#include <cstdint>
#include <vector>

class GameObject;

class Transform {
    // Assigning a local value puts the transform on the moved list (once).
    struct Moved {
        Transform* transform = nullptr;
        void operator()() const {
            if (transform) transform->NoteMoved();
        }
    };

public:
    explicit Transform(GameObject* owner) : owner_(owner), movedAt_(++moveCount_) {
        recent_[movedAt_ % kRecent] = nullptr;
    }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform();

    NotedVector3<Moved> localPosition{Moved{this}, Vector3(0.0f)};
    NotedQuaternion<Moved> localRotation{Moved{this}};
    NotedVector3<Moved> localScale{Moved{this}, Vector3(1.0f)};

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(QuaternionEuler(e)); }
    Vector3 localEulerAngles() const { return EulerAngles(localRotation); }
    void SetLocalEulerAngles(const Vector3& e) { localRotation = QuaternionEuler(e); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3(0, 1, 0));
    void LookAt(const Transform& target) { LookAt(target.position()); }
    // Rotates by Euler angles in degrees about the object's own axes.
    void Rotate(const Vector3& eulerDegrees) { localRotation = localRotation * QuaternionEuler(eulerDegrees); }
    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }

    int childCount() const;
    Transform& GetChild(int index) const;

    // Puts this transform on the moved list: its world pose, and those of its children, may have changed.
    void NoteMoved();
    // Hands over (in `out`, replacing its contents) the transforms moved since the last call, each once, and
    // starts a new list. The physics world is the one reader: it refreshes the colliders at and below them.
    static void TakeMoved(std::vector<Transform*>& out);
    // Each move (and each new transform) takes the next number of one process-wide count. Something computed from
    // world poses at count C is still current while `lastMovedInChain()` (the latest move of this transform or an
    // ancestor) is at most C: readers other than the physics world check that instead of taking the list.
    static uint64_t moveCount() { return moveCount_; }
    uint64_t lastMovedInChain() const;
    // Adds to `out` the transforms whose moves are numbered after `since` (one moved twice comes twice; a
    // transform since destroyed may come too, to be passed by): with their descendants, the only ones whose world
    // poses may have changed since. False, with `out` as it was, when more moves came than are remembered.
    static bool MovedSince(uint64_t since, std::vector<const Transform*>& out);
    // The move count at this transform's own last move (its ancestors' aside).
    uint64_t movedAt() const { return movedAt_; }

private:
    friend class GameObject;
    GameObject* owner_;
    int movedSlot_ = -1; // index in the moved list, -1 when not on it
    uint64_t movedAt_;   // the move count at this transform's last move
    static inline std::vector<Transform*> moved_;
    static inline uint64_t moveCount_ = 0;
    static constexpr uint64_t kRecent = 256;
    static inline std::array<const Transform*, kRecent> recent_{}; // the mover of count n at n % kRecent
};
