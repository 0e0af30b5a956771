// Sweep-and-slide motion of an upright capsule through a CollisionWorld: the character controller's move.
#pragma once

#include "platform/physics/CollisionWorld.h"

// Which sides of the capsule touched something during a move (values as in the usual engines).
struct CollisionFlags {
    static constexpr int None = 0;
    static constexpr int Sides = 1;
    static constexpr int Above = 2;
    static constexpr int Below = 4;
};

struct CapsuleShape {
    float radius = 0.5f;
    float height = 2.0f;      // full height, caps included
    float skinWidth = 0.08f;  // gap kept from what it touches
    float stepOffset = 0.3f;  // ledges up to this high are climbed
    float slopeLimit = 45.0f; // degrees; steeper surfaces act as walls
};

class CapsuleMover {
public:
    struct Result {
        Vector3 center{0.0f};
        int flags = CollisionFlags::None;
        // A box round every place the move tested: while nothing in it changes, the same move finds the same.
        Vector3 reachMin{INFINITY}, reachMax{-INFINITY};
    };

    // Moves the capsule centred at `center` by `displacement`, sliding along what it meets and never passing
    // through a non-trigger body. `self` (the capsule's own body) is ignored.
    static Result Move(const CollisionWorld& world, int self, const CapsuleShape& shape, const Vector3& center,
                       const Vector3& displacement);

private:
    struct Sweep {
        bool hit = false;
        Vector3 normal{0.0f};
        float travelled = 0.0f;
    };
    static Sweep SweepMove(const CollisionWorld& world, int self, const CapsuleShape& shape, Vector3& p,
                           const Vector3& delta, Result& r);
    static Vector3 Depenetrate(const CollisionWorld& world, int self, const CapsuleShape& shape, Vector3 p, Result& r);
    static void Slide(const CollisionWorld& world, int self, const CapsuleShape& shape, Vector3& p,
                      const Vector3& horizontal, Result& r);
    static void Reach(const CapsuleShape& shape, const Vector3& at, Result& r);
};
