/*
 * Keeps a Bullet collision world of kinematic bodies addressed by slot number, and answers ray
 * casts, capsule sweeps, capsule penetration and trigger overlap queries. Edits to a body record
 * the box they affect in a ring of recent changes, which lets Raycast repeat an earlier answer
 * while nothing near that ray has changed. Edits that can alter trigger contacts also flag the
 * body as moved. TriggerOverlaps ends a step: it refreshes pairs, runs the narrow phase where
 * something moved, reports touching pairs and clears those flags.
 */
#include "platform/physics/CollisionWorld.h"

#include "platform/core/RayShapes.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr float kDefaultMargin = 0.04f;
constexpr float kMinHalfExtent = 1e-3f;
// Caps the ray so that an infinite maxDistance still gives Bullet a finite end point.
constexpr float kMaxRayLength = 1e5f;
// A sweep hit whose normal is this close to perpendicular (or facing away) does not block: the motion runs
// along the surface or leaves it.
constexpr float kGrazing = 1e-3f;

btVector3 Bt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
Vector3 Glm(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
// Bullet takes w last, while the Quaternion constructor used in this code takes it first.
btQuaternion Bt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
btTransform Pose(const Vector3& p, const Quaternion& q) {
    return btTransform(Bt(q), Bt(p));
}
btTransform Upright(const Vector3& p) {
    return btTransform(btQuaternion::getIdentity(), Bt(p));
}
bool Finite(float f) {
    return std::isfinite(f);
}
} // namespace

// Compares only the fields the kind uses, so two spheres of equal radius match whatever their
// halfExtents hold.
bool ShapeDesc::operator==(const ShapeDesc& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
    case ShapeKind::Box: return halfExtents == o.halfExtents;
    case ShapeKind::Sphere: return radius == o.radius;
    case ShapeKind::Capsule: return radius == o.radius && height == o.height;
    case ShapeKind::Mesh: return vertices == o.vertices && indices == o.indices && meshScale == o.meshScale;
    }
    return false;
}

// One slot's data. Bullet keeps raw pointers from object to shape, from shape to meshArray, and
// from there into meshVerts and meshIdx, so these must live together and the two vectors must not
// grow once the shape is built. The Body sits on the heap, so its address holds when bodies_
// reallocates.
struct CollisionWorld::Body {
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<float> meshVerts;
    std::vector<int> meshIdx;
    ShapeDesc desc;
    uint64_t userId = 0;
    uint64_t owner = 0;
    int layer = 0;
    bool trigger = false;
    // Starts true so that a new body's pairs go through the narrow phase in its first step.
    bool moved = true;
    // True only while the object is in the Bullet world; Get treats a body that is not live as
    // absent.
    bool live = false;
    int id = -1;
};

namespace {
// Only pairs that can raise trigger events are kept: one side a trigger, the two from different owners.
struct TriggerPairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};
} // namespace

struct CollisionWorld::Impl {
    // The dispatcher and the world take the addresses of members declared above them, so this
    // order must stay.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    TriggerPairFilter filter;
    // Scratch body for capsule overlap tests.
    btCollisionObject probe;

    Impl() {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world.setForceUpdateAllAabbs(false);
        dispatcher.setNearCallback(&NearCallback);
    }

    static CollisionWorld::Body* BodyOf(const btCollisionObject* o) {
        return static_cast<CollisionWorld::Body*>(o->getUserPointer());
    }

    // Pairs where neither body moved keep last step's contacts instead of running the narrow phase again.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        auto* a = BodyOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
        auto* b = BodyOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
        // m_algorithm is null until a pair has been through the narrow phase, so a fresh pair is
        // processed even when both bodies are at rest.
        if (pair.m_algorithm && a && b && !a->moved && !b->moved) return;
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }
};

bool TriggerPairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a = static_cast<CollisionWorld::Body*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* b = static_cast<CollisionWorld::Body*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (!a || !b) return false; // the probe never pairs
    if (!a->trigger && !b->trigger) return false;
    // Two colliders under one owner do not trigger each other.
    return a->owner != b->owner;
}

CollisionWorld::CollisionWorld() : impl_(std::make_unique<Impl>()) {}

// Bullet holds raw pointers to the objects, so each live one leaves the world while its Body still
// exists.
CollisionWorld::~CollisionWorld() {
    for (auto& b : bodies_)
        if (b && b->live) impl_->world.removeCollisionObject(&b->object);
}

// Decides whether AddBody can build the shape: sizes must be finite and not vanish, and a mesh
// needs at least one triangle with area.
bool CollisionWorld::IsUsable(const ShapeDesc& s) {
    switch (s.kind) {
    case ShapeKind::Box: {
        const Vector3& h = s.halfExtents;
        if (!Finite(h.x) || !Finite(h.y) || !Finite(h.z)) return false;
        // Only the largest side must be above zero: half extents (5, 0, 5) pass and MakeConvex
        // thickens the flat axis, while (0, 0, 0) is refused.
        return std::max({std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)}) > 1e-6f;
    }
    case ShapeKind::Sphere: return Finite(s.radius) && s.radius > 1e-6f;
    // Height needs no lower limit, because a capsule shorter than its two caps is built as a
    // sphere.
    case ShapeKind::Capsule: return Finite(s.radius) && Finite(s.height) && s.radius > 1e-6f;
    case ShapeKind::Mesh: {
        if (!s.vertices || !s.indices || !IsFinite(s.meshScale)) return false;
        const auto& v = *s.vertices;
        const auto& ix = *s.indices;
        // Leftover indices that do not fill a triangle are ignored, so 7 indices give 2 triangles.
        // AddBody repeats the index and area tests, so a mesh accepted here leaves it something to
        // build from.
        for (size_t t = 0; t + 2 < ix.size(); t += 3) {
            int i0 = ix[t], i1 = ix[t + 1], i2 = ix[t + 2];
            int n = static_cast<int>(v.size());
            if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue;
            Vector3 a = v[static_cast<size_t>(i0)] * s.meshScale, b = v[static_cast<size_t>(i1)] * s.meshScale,
                    c = v[static_cast<size_t>(i2)] * s.meshScale;
            Vector3 cr = glm::cross(b - a, c - a);
            if (IsFinite(cr) && glm::length(cr) > 1e-12f) return true;
        }
        return false;
    }
    }
    return false;
}

namespace {
std::unique_ptr<btCollisionShape> MakeConvex(const ShapeDesc& s) {
    switch (s.kind) {
    case ShapeKind::Box: {
        // Thin boxes (a floor plate of zero thickness) keep a sliver so the convex tests stay sound.
        Vector3 h = glm::max(glm::abs(s.halfExtents), Vector3(kMinHalfExtent));
        auto box = std::make_unique<btBoxShape>(Bt(h));
        float smallest = std::min({h.x, h.y, h.z});
        // Bullet takes the margin out of the box's inside, so it must stay below the thinnest half
        // extent. A half extent of 0.5 keeps 0.04, while a plate padded to 0.001 gets 0.00025.
        box->setMargin(std::min(kDefaultMargin, smallest * 0.25f));
        return box;
    }
    case ShapeKind::Sphere: return std::make_unique<btSphereShape>(s.radius);
    case ShapeKind::Capsule:
        // Bullet wants the distance between the cap centers, not the full height: height 2 with
        // radius 0.5 gives 1. The clamp turns a height below the diameter into a sphere.
        return std::make_unique<btCapsuleShape>(s.radius, std::max(0.0f, s.height - 2.0f * s.radius));
    case ShapeKind::Mesh: break;
    }
    return nullptr;
}
} // namespace

// Builds the Bullet object, gives it a slot and records the change. Returns the slot number, or -1
// for a shape that IsUsable refuses.
int CollisionWorld::AddBody(const ShapeDesc& shape, const Vector3& position, const Quaternion& rotation, int layer,
                            bool trigger, uint64_t userId, uint64_t ownerId) {
    if (!IsUsable(shape)) return -1;
    auto body = std::make_unique<Body>();
    body->desc = shape;
    if (shape.kind == ShapeKind::Mesh) {
        const auto& v = *shape.vertices;
        const auto& ix = *shape.indices;
        int n = static_cast<int>(v.size());
        body->meshVerts.reserve(v.size() * 3);
        // All vertices are kept, used or not, so the original indices stay valid after bad
        // triangles are dropped. The scale is baked in here, and the body's transform carries only
        // place and turn.
        for (const auto& p : v) {
            Vector3 q = p * shape.meshScale;
            body->meshVerts.insert(body->meshVerts.end(), {q.x, q.y, q.z});
        }
        for (size_t t = 0; t + 2 < ix.size(); t += 3) {
            int i0 = ix[t], i1 = ix[t + 1], i2 = ix[t + 2];
            if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue;
            Vector3 a = v[static_cast<size_t>(i0)] * shape.meshScale, b = v[static_cast<size_t>(i1)] * shape.meshScale,
                    c = v[static_cast<size_t>(i2)] * shape.meshScale;
            // Written as a negated comparison so that a NaN area is dropped along with a zero one.
            if (!(glm::length(glm::cross(b - a, c - a)) > 1e-12f)) continue;
            body->meshIdx.insert(body->meshIdx.end(), {i0, i1, i2});
        }
        // The array points into meshIdx and meshVerts instead of copying them, so both must be
        // complete before this.
        body->meshArray = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(body->meshIdx.size() / 3), body->meshIdx.data(), static_cast<int>(3 * sizeof(int)), n,
            body->meshVerts.data(), static_cast<int>(3 * sizeof(float)));
        body->shape = std::make_unique<btBvhTriangleMeshShape>(body->meshArray.get(), true);
    } else {
        body->shape = MakeConvex(shape);
    }
    body->userId = userId;
    body->owner = ownerId;
    body->layer = layer;
    body->trigger = trigger;
    body->object.setCollisionShape(body->shape.get());
    body->object.setWorldTransform(Pose(position, rotation));
    // The pair filter reads the Body through this pointer when the object enters the broad phase,
    // so pointer, trigger flag and owner must be set before addCollisionObject.
    body->object.setUserPointer(body.get());
    body->object.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                   (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // Bullet's dispatcher skips a pair when both bodies sleep, so bodies are kept awake for good.
    body->object.setActivationState(DISABLE_DEACTIVATION);

    int id;
    // Freed slots are used again first, so a number kept after RemoveBody may later name a
    // different body.
    if (!freeSlots_.empty()) {
        id = freeSlots_.back();
        freeSlots_.pop_back();
        bodies_[static_cast<size_t>(id)] = std::move(body);
    } else {
        id = static_cast<int>(bodies_.size());
        bodies_.push_back(std::move(body));
    }
    Body& b = *bodies_[static_cast<size_t>(id)];
    b.id = id;
    // Listed by hand, because moved is already true and MarkMoved would return early.
    moved_.push_back(id);
    // Group and mask are left open: trigger rules live in TriggerPairFilter, and layers are
    // checked by the ray callback.
    impl_->world.addCollisionObject(&b.object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.live = true;
    ++liveBodies_;
    Vector3 lo, hi;
    BoundsOf(b, lo, hi);
    NoteChange(b, lo, hi, false);
    return id;
}

// Gives nullptr for a negative number, one past the end or a free slot, which makes the setters
// and RemoveBody do nothing on such input.
CollisionWorld::Body* CollisionWorld::Get(int body) const {
    if (body < 0 || static_cast<size_t>(body) >= bodies_.size()) return nullptr;
    Body* b = bodies_[static_cast<size_t>(body)].get();
    return b && b->live ? b : nullptr;
}

bool CollisionWorld::HasBody(int body) const {
    return Get(body) != nullptr;
}

uint64_t CollisionWorld::UserId(int body) const {
    Body* b = Get(body);
    return b ? b->userId : 0;
}

void CollisionWorld::RemoveBody(int body) {
    Body* b = Get(body);
    if (!b) return;
    Vector3 lo, hi;
    // The bounds come from the shape, so they must be read before the body is destroyed.
    BoundsOf(*b, lo, hi);
    NoteChange(*b, lo, hi, false);
    impl_->world.removeCollisionObject(&b->object);
    b->live = false;
    // The number may still be in moved_; TriggerOverlaps looks it up through Get, so an empty slot
    // there does no harm.
    bodies_[static_cast<size_t>(body)].reset();
    freeSlots_.push_back(body);
    --liveBodies_;
}

void CollisionWorld::SetPose(int body, const Vector3& position, const Quaternion& rotation) {
    Body* b = Get(body);
    if (!b) return;
    Vector3 lo, hi, newLo, newHi;
    BoundsOf(*b, lo, hi);
    b->object.setWorldTransform(Pose(position, rotation));
    // Queries find bodies through their broad-phase boxes, so the box is refreshed at once and not
    // at the next step.
    impl_->world.updateSingleAabb(&b->object);
    MarkMoved(*b);
    // Where it was and where it is now: a query in either place may now find something else.
    BoundsOf(*b, newLo, newHi);
    // One box spans both places: a body going from x 0..1 to x 5..6 records 0..6. The space
    // between counts as changed too, which can cost a repeated cast but not a stale answer.
    NoteChange(*b, glm::min(lo, newLo), glm::max(hi, newHi), true);
}

void CollisionWorld::BoundsOf(const Body& b, Vector3& lo, Vector3& hi) {
    btVector3 min, max;
    b.shape->getAabb(b.object.getWorldTransform(), min, max);
    lo = Glm(min);
    hi = Glm(max);
}

// Change number n lives at n % kChangesKept, and the newest overwrites the oldest. The counter
// goes up first, so 0 means that nothing has been recorded yet.
void CollisionWorld::NoteChange(const Body& b, const Vector3& lo, const Vector3& hi, bool move) {
    Change& c = changes_[++changeCount_ % kChangesKept];
    c.lo = lo;
    c.hi = hi;
    c.body = b.id;
    c.move = move;
}

// Tells whether no change numbered after `since` touched the box lo..hi. With since 3 and a count
// of 5 it looks at changes 4 and 5.
bool CollisionWorld::QuietSince(uint64_t since, const Vector3& lo, const Vector3& hi, int ignoreBody) const {
    // Once the gap reaches the ring's size the answer is "changed" without a look, as older
    // entries may have been overwritten. A `since` ahead of the counter is also not quiet.
    if (since > changeCount_ || changeCount_ - since >= kChangesKept) return changeCount_ == since;
    for (uint64_t n = since + 1; n <= changeCount_; ++n) {
        const Change& c = changes_[n % kChangesKept];
        // Only plain moves of the ignored body are skipped. Adding, removing or altering it still
        // counts, as the slot may now hold another body.
        if (c.move && c.body == ignoreBody && ignoreBody >= 0) continue;
        // Boxes that only touch count as overlapping, so a change ending at x = 2 disturbs a query
        // starting there.
        if (c.lo.x <= hi.x && c.hi.x >= lo.x && c.lo.y <= hi.y && c.hi.y >= lo.y && c.lo.z <= hi.z && c.hi.z >= lo.z)
            return false;
    }
    return true;
}

void CollisionWorld::MarkMoved(Body& b) {
    // The flag keeps a body that moves many times in one step from being listed more than once.
    if (b.moved) return;
    b.moved = true;
    moved_.push_back(b.id);
}

void CollisionWorld::SetLayer(int body, int layer) {
    Body* b = Get(body);
    if (!b || b->layer == layer) return;
    // Layers play no part in trigger pairs, so the body is neither flagged as moved nor
    // reinserted. Rays do filter by layer, so the change must still be noted.
    b->layer = layer;
    Vector3 lo, hi;
    BoundsOf(*b, lo, hi);
    NoteChange(*b, lo, hi, false);
}

namespace {
// Re-enters the broad phase so the pair filter sees the body's new trigger flag or owner.
void Reinsert(btCollisionWorld& w, btCollisionObject& o) {
    w.removeCollisionObject(&o);
    w.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}
} // namespace

void CollisionWorld::SetTrigger(int body, bool trigger) {
    Body* b = Get(body);
    if (!b || b->trigger == trigger) return;
    b->trigger = trigger;
    b->object.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    MarkMoved(*b);
    Vector3 lo, hi;
    BoundsOf(*b, lo, hi);
    NoteChange(*b, lo, hi, false);
    // Must come after the new flag is stored, because the filter reads it while the object is put
    // back; done earlier, the pairs would follow the old flag.
    Reinsert(impl_->world, b->object);
}

void CollisionWorld::SetOwner(int body, uint64_t ownerId) {
    Body* b = Get(body);
    if (!b || b->owner == ownerId) return;
    // Stored before Reinsert for the same reason as the trigger flag: pairs between bodies that
    // now share an owner have to vanish, and others may appear.
    b->owner = ownerId;
    MarkMoved(*b);
    Vector3 lo, hi;
    BoundsOf(*b, lo, hi);
    NoteChange(*b, lo, hi, false);
    Reinsert(impl_->world, b->object);
}

namespace {
// Moves the point into the body's own frame and tests it there. The surface counts as inside.
bool PointInside(const CollisionWorld::Body& b, const Vector3& worldPoint) {
    const btTransform& t = b.object.getWorldTransform();
    Vector3 p = Glm(t.invXform(Bt(worldPoint)));
    const ShapeDesc& s = b.desc;
    switch (s.kind) {
    case ShapeKind::Box: {
        // Same padding as MakeConvex, so that a thin box is equally thick for rays and for
        // Bullet's own tests.
        Vector3 h = glm::max(glm::abs(s.halfExtents), Vector3(kMinHalfExtent));
        return std::fabs(p.x) <= h.x && std::fabs(p.y) <= h.y && std::fabs(p.z) <= h.z;
    }
    case ShapeKind::Sphere: return glm::length(p) <= s.radius;
    case ShapeKind::Capsule: {
        // Half the length of the straight part. With height 2 and radius 0.5 it is 0.5, so the
        // point (0, 0.9, 0) is measured from (0, 0.5, 0), and at distance 0.4 it is inside.
        float half = std::max(0.0f, s.height * 0.5f - s.radius);
        Vector3 q(0.0f, std::clamp(p.y, -half, half), 0.0f);
        return glm::length(p - q) <= s.radius;
    }
    // A mesh is treated as a surface without an interior, so a ray starting within it can still
    // strike its triangles.
    case ShapeKind::Mesh: return false;
    }
    return false;
}

// Exact ray tests for the convex primitives in the shape's own frame; t is the distance along the unit ray.
bool RayPrimitive(const ShapeDesc& s, const Vector3& o, const Vector3& d, float maxT, float& tOut, Vector3& nOut) {
    auto sphere = [&](const Vector3& c, float r, float& t, Vector3& n) {
        float exit;
        // A negative entry distance means the sphere was entered behind the origin, which is not a
        // hit.
        if (!RayShapes::SphereSpan(o, d, c, r, t, exit) || t < 0.0f) return false;
        n = (o + d * t - c) / r;
        return true;
    };
    switch (s.kind) {
    case ShapeKind::Box: {
        Vector3 h = glm::max(glm::abs(s.halfExtents), Vector3(kMinHalfExtent));
        float tNear, tFar;
        int axis;
        if (!RayShapes::BoxSpan(o, d, h, tNear, tFar, axis)) return false;
        if (axis < 0 || tNear < 0.0f || tNear > maxT) return false;
        tOut = tNear;
        nOut = Vector3(0.0f);
        // The normal faces against the ray: travelling toward +x the ray enters by the -x face,
        // giving (-1, 0, 0).
        nOut[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
        return true;
    }
    case ShapeKind::Sphere: return sphere(Vector3(0.0f), s.radius, tOut, nOut) && tOut <= maxT;
    case ShapeKind::Capsule: {
        float half = std::max(0.0f, s.height * 0.5f - s.radius);
        float best = INFINITY;
        Vector3 bestN(0.0f);
        // The straight part: an infinite cylinder about y, cut to |y| <= half.
        float side, sideExit;
        if (RayShapes::CylinderSpan(o, d, s.radius, side, sideExit)) {
            // Height at which the ray enters the endless cylinder. With half = 0.5, an entry at y
            // = 0.8 is above the straight part and is left to the caps.
            float y = o.y + d.y * side;
            if (side >= 0.0f && std::fabs(y) <= half) {
                best = side;
                bestN = Vector3(o.x + d.x * side, 0.0f, o.z + d.z * side) / s.radius;
            }
        }
        // Whole spheres are tested although half of each lies within the capsule. A ray from
        // outside reaches the buried half only after crossing the side or the other cap, so the
        // smaller distance wins.
        for (float cy : {half, -half}) {
            float t;
            Vector3 n;
            if (sphere(Vector3(0, cy, 0), s.radius, t, n) && t < best) {
                best = t;
                bestN = n;
            }
        }
        // best is still INFINITY when nothing was struck, and as the caller caps maxT this rejects
        // it.
        if (!(best <= maxT)) return false;
        tOut = best;
        nOut = bestN;
        return true;
    }
    case ShapeKind::Mesh: break;
    }
    return false;
}

// Convex bodies are tested exactly here as the broad phase offers them; meshes go to Bullet's triangle test.
struct RayCallback : btCollisionWorld::RayResultCallback {
    Vector3 origin;
    Vector3 dir;
    float length = 0.0f;
    int layerMask = ~0;
    bool hitTriggers = false;
    const btCollisionObject* ignore = nullptr;
    btVector3 normal;
    // Mutable because needsCollision is const in Bullet's interface, yet it is where convex hits
    // are recorded.
    mutable float bestT = INFINITY;
    mutable Vector3 bestNormal{0.0f};
    mutable const btCollisionObject* bestObject = nullptr;

    // Filters bodies and also does the convex test itself. It returns true only for meshes, so
    // Bullet's narrow test does not run on convex bodies.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* b = static_cast<const CollisionWorld::Body*>(obj->getUserPointer());
        if (!b || obj == ignore) return false;
        if (b->trigger && !hitTriggers) return false;
        // A layer outside 0..31 has no bit in the mask and is not hit. A mask of 8 accepts layer 3
        // only.
        if (b->layer < 0 || b->layer > 31 || !(layerMask & (1 << b->layer))) return false;
        if (b->desc.kind == ShapeKind::Mesh) return true;
        // A ray that starts inside a convex body passes out through it and can hit what lies
        // beyond.
        if (PointInside(*b, origin)) return false;
        const btTransform& t = obj->getWorldTransform();
        Vector3 lo = Glm(t.invXform(Bt(origin)));
        // The transpose undoes a pure rotation and keeps the direction's length at 1, so distances
        // found in the body's frame are also world distances.
        Vector3 ld = Glm(t.getBasis().transpose() * Bt(dir));
        float hitT;
        Vector3 n;
        // The broad phase need not offer bodies from near to far, so the nearest hit so far is
        // kept.
        if (RayPrimitive(b->desc, lo, ld, length, hitT, n) && hitT < bestT) {
            bestT = hitT;
            bestNormal = Glm(t.getBasis() * Bt(n));
            bestObject = obj;
        }
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The returned fraction lets Bullet cut off the rest of its search beyond this hit.
        return r.m_hitFraction;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* ignore = nullptr;
    btVector3 dir;
    btVector3 normal{0, 0, 0};
    const btCollisionObject* hit = nullptr;

    // Triggers do not block a sweep, and layers are not looked at here.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* b = static_cast<const CollisionWorld::Body*>(obj->getUserPointer());
        return b && obj != ignore && !b->trigger;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A normal without length cannot be normalized or compared with the motion, so the contact
        // is passed over.
        if (n.length2() < 1e-12f) return m_closestHitFraction;
        n.normalize();
        // Moving along (1, 0, 0), a floor normal (0, 1, 0) gives 0 and is ignored, while a wall
        // normal (-1, 0, 0) gives -1 and blocks. Returning the old fraction lets the sweep go on
        // to later hits.
        if (n.dot(dir) >= -kGrazing) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = n;
        hit = r.m_hitCollisionObject;
        return r.m_hitFraction;
    }
};

// Keeps only the deepest contact of the probe, as a push that would undo it.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    const btCollisionObject* ignore = nullptr;
    btVector3 push{0, 0, 0};
    btScalar deepest = 0;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* b = static_cast<const CollisionWorld::Body*>(obj->getUserPointer());
        return b && obj != ignore && obj != self && !b->trigger;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        btScalar d = cp.getDistance();
        // Bullet reports overlap as a negative distance. After -0.1, a contact at -0.3 takes over
        // and the push becomes 0.3 long.
        if (d >= 0 || -d <= deepest) return 0;
        deepest = -d;
        // The normal points from body 1 toward body 0; our capsule is whichever side is the probe.
        btVector3 n = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        push = n * (-d);
        return 0;
    }
};
} // namespace

// Answers from a remembered cast when the arguments are identical and nothing changed near the
// ray, and otherwise casts and remembers the result. On a miss `out` is left as it was.
bool CollisionWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                             bool hitTriggers, Hit& out, int ignoreBody) const {
    // An infinite maxDistance passes, since CastRay caps it; NaN, zero and negative lengths give
    // no hit.
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance) || maxDistance <= 0.0f) return false;
    float len = glm::length(direction);
    if (len < 1e-8f) return false;
    for (RayMemo& m : rays_) {
        if (!m.held || m.origin != origin || m.direction != direction || m.maxDistance != maxDistance ||
            m.layerMask != layerMask || m.hitTriggers != hitTriggers || m.ignoreBody != ignoreBody)
            continue;
        // The -1 means no body's moves are excused, so even a move of ignoreBody near the ray
        // forces a new cast.
        if (!QuietSince(m.checked, m.lo, m.hi, -1)) break;
        // Moving the mark forward keeps a ray that is repeated often from falling out of the
        // ring's range because of distant changes.
        m.checked = changeCount_;
        if (m.hit) out = m.out;
        return m.hit;
    }
    Hit hit;
    bool any = CastRay(origin, direction, maxDistance, layerMask, hitTriggers, hit, ignoreBody);
    // Only bodies whose bounds meet the ray's box can be hit or hold its origin.
    Vector3 end = origin + direction / len * std::min(maxDistance, kMaxRayLength);
    // Misses are remembered as well as hits. The box kept with the answer is 0.01 larger on each
    // side: a 10 unit ray from the origin along +x keeps x from -0.01 to 10.01.
    RayMemo* slot = nullptr;
    // An outdated entry for this same ray is overwritten in place. A second copy would leave the
    // old one to be found first, and the lookup above stops there.
    for (RayMemo& m : rays_)
        if (m.held && m.origin == origin && m.direction == direction && m.maxDistance == maxDistance &&
            m.layerMask == layerMask && m.hitTriggers == hitTriggers && m.ignoreBody == ignoreBody)
            slot = &m;
    if (!slot) {
        // A ray not seen before takes the next entry in turn, pushing out whatever was there.
        slot = &rays_[nextRay_];
        nextRay_ = (nextRay_ + 1) % rays_.size();
    }
    *slot = {true,
             origin,
             direction,
             maxDistance,
             layerMask,
             ignoreBody,
             hitTriggers,
             changeCount_,
             glm::min(origin, end) - Vector3(0.01f),
             glm::max(origin, end) + Vector3(0.01f),
             any,
             hit};
    if (any) out = hit;
    return any;
}

// Does the actual cast. The direction must have length, which Raycast has checked, since it is
// divided by that length here.
bool CollisionWorld::CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                             bool hitTriggers, Hit& out, int ignoreBody) const {
    float len = glm::length(direction);
    Vector3 dir = direction / len;
    float dist = std::min(maxDistance, kMaxRayLength);
    btVector3 from = Bt(origin), to = Bt(origin + dir * dist);
    RayCallback cb;
    cb.origin = origin;
    cb.dir = dir;
    cb.length = dist;
    cb.layerMask = layerMask;
    cb.hitTriggers = hitTriggers;
    // A number that names no live body simply ignores nothing.
    if (Body* ig = Get(ignoreBody)) cb.ignore = &ig->object;
    impl_->world.rayTest(from, to, cb);
    const btCollisionObject* hitObject = nullptr;
    btVector3 n;
    if (cb.hasHit()) {
        hitObject = cb.m_collisionObject;
        // The fraction is measured along the capped ray: 0.25 of 20 units is a distance of 5.
        out.distance = cb.m_closestHitFraction * dist;
        n = cb.normal;
    }
    // There are two candidates, the nearest mesh hit from Bullet and the nearest convex hit from
    // the callback, and the closer one is reported.
    if (cb.bestObject && (!hitObject || cb.bestT < out.distance)) {
        hitObject = cb.bestObject;
        out.distance = cb.bestT;
        n = Bt(cb.bestNormal);
    }
    if (!hitObject) return false;
    auto* b = static_cast<const Body*>(hitObject->getUserPointer());
    out.point = origin + dir * out.distance;
    if (n.length2() > 1e-12f) n.normalize();
    // Mesh triangles report whichever side was struck; face the normal back toward the ray.
    if (n.dot(Bt(dir)) > 0) n = -n;
    out.normal = Glm(n);
    out.userId = b->userId;
    out.body = b->id;
    return true;
}

// Moves an upright capsule, given by its center, from `from` to `to` and reports the first surface
// that opposes the motion.
bool CollisionWorld::SweepCapsule(float radius, float height, const Vector3& from, const Vector3& to, int ignoreBody,
                                  SweepHit& out) const {
    Vector3 d = to - from;
    float len = glm::length(d);
    // With almost no motion there is no direction to judge normals by, so the result is no hit
    // even if the capsule already overlaps something.
    if (len < 1e-7f || !IsFinite(from) || !IsFinite(to)) return false;
    btCapsuleShape capsule(radius, std::max(0.0f, height - 2.0f * radius));
    SweepCallback cb;
    cb.dir = Bt(d / len);
    if (Body* ig = Get(ignoreBody)) cb.ignore = &ig->object;
    impl_->world.convexSweepTest(&capsule, Upright(from), Upright(to), cb);
    if (!cb.hasHit()) return false;
    // Share of the path covered before contact: 0.25 on a 4 unit move means it can travel 1 unit.
    out.fraction = cb.m_closestHitFraction;
    out.normal = Glm(cb.normal);
    out.body = static_cast<const Body*>(cb.hit->getUserPointer())->id;
    return true;
}

// Returns the shift that undoes the deepest overlap, or zero when there is none. Shallower
// contacts with other bodies may remain after it is applied.
Vector3 CollisionWorld::CapsulePenetration(float radius, float height, const Vector3& center, int ignoreBody) const {
    btCapsuleShape capsule(radius, std::max(0.0f, height - 2.0f * radius));
    btCollisionObject& probe = impl_->probe;
    // The probe is shared scratch even though this method is const, so two calls must not run at
    // the same time.
    probe.setCollisionShape(&capsule);
    probe.setWorldTransform(Upright(center));
    probe.setUserPointer(nullptr);
    PenetrationCallback cb;
    cb.self = &probe;
    if (Body* ig = Get(ignoreBody)) cb.ignore = &ig->object;
    impl_->world.contactTest(&probe, cb);
    // The capsule lives on this call's stack, so the probe must let go of it before returning.
    probe.setCollisionShape(nullptr);
    return Glm(cb.push);
}

// Fills `out` with the user id pairs that touch now, and ends the step for the moved flags.
// Anything `out` held before is dropped.
void CollisionWorld::TriggerOverlaps(std::vector<std::pair<uint64_t, uint64_t>>& out) {
    out.clear();
    btCollisionWorld& w = impl_->world;
    // Pairs must be up to date before the dispatch below, which walks the pair cache.
    w.computeOverlappingPairs();
    impl_->dispatcher.dispatchAllCollisionPairs(impl_->broadphase.getOverlappingPairCache(), w.getDispatchInfo(),
                                                &impl_->dispatcher);
    // Pairs skipped by NearCallback still have their manifolds from before, so bodies resting
    // inside a trigger go on being reported.
    int n = impl_->dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = impl_->dispatcher.getManifoldByIndexInternal(i);
        bool touching = false;
        // Bullet also keeps contact points that are close but apart, so only a negative distance
        // counts as touching.
        for (int c = 0; c < m->getNumContacts() && !touching; ++c) touching = m->getContactPoint(c).getDistance() < 0;
        if (!touching) continue;
        auto* a = Impl::BodyOf(m->getBody0());
        auto* b = Impl::BodyOf(m->getBody1());
        if (!a || !b) continue;
        uint64_t x = a->userId, y = b->userId;
        // The smaller id goes first, so 7 with 3 and 3 with 7 both become (3, 7).
        out.emplace_back(std::min(x, y), std::max(x, y));
    }
    // Sorting puts equal pairs side by side, which unique needs, and gives the list a fixed order.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    // A slot freed and reused since is a new body, and it too has had its first step.
    for (int id : moved_)
        if (Body* b = Get(id)) b->moved = false;
    // Flags and list are cleared together. A body left flagged but unlisted would be refused by
    // MarkMoved and keep its flag, so its pairs would run the narrow phase every step.
    moved_.clear();
}
