#include "platform/core/DrawnSolids.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/RayShapes.h"
#include "platform/core/Transform.h"

#include <glm/ext/matrix_transform.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {
bool Under(const GameObject* go, const std::vector<const GameObject*>& roots) {
    if (roots.empty()) return false;
    for (; go; go = go->parent())
        for (const GameObject* root : roots)
            if (go == root) return true;
    return false;
}

// Coordinates of a world-space vector along the shape's axes. Dot products are enough because the
// axes are unit vectors; no matrix has to be inverted.
Vector3 Local(const DrawnSolids::Shape& s, const Vector3& v) {
    return Vector3(glm::dot(v, s.axis[0]), glm::dot(v, s.axis[1]), glm::dot(v, s.axis[2]));
}

// The shape widened by `radius` lies in a ball of this radius about its centre (a box's corners go out by the
// radius along each axis), with room for rounding so that a shape passed by here is one that Span misses too.
float Reach(const DrawnSolids::Shape& s, float radius) {
    // The 1.7321 is the square root of 3, the length of a cube's corner offset. A box with halves
    // of 0.5 has a reach of 0.866; widened by 0.2 its corners lie at 0.7 on each axis, 1.212 from
    // the centre, which is 0.866 + 0.2 * 1.7321.
    float r = s.reach + radius * (s.round ? 1.0f : 1.7321f);
    return r * 1.001f + 1e-3f;
}

// Whether the line through `origin` along `direction` (unit) passes the shape's ball by, or meets it only outside
// distances `from`..`to` along the line.
bool PassesBy(const DrawnSolids::Shape& s, const Vector3& origin, const Vector3& direction, float radius, float from,
              float to) {
    Vector3 v = s.center - origin;
    float along = glm::dot(v, direction);
    float reach = Reach(s, radius);
    if (along + reach < from || along - reach > to) return true;
    // Pythagoras gives the squared distance of the centre from the line. For a ray from the zero
    // point along x and a centre at (5, 3, 0), that is 34 - 25 = 9, so a reach of 1 passes by and
    // a reach of 4 does not.
    return glm::dot(v, v) - along * along > reach * reach;
}
} // namespace

namespace {
bool Current(const DrawnSolids::Key& k, const MeshRenderer& r, const Transform& t) {
    return k.transform == &t && k.size == r.size && k.offset == r.offset && k.mesh == r.mesh &&
           t.lastMovedInChain() <= k.at;
}

void Work(DrawnSolids::Key& k, DrawnSolids::Shape& s, MeshRenderer& r, const Transform& t, uint64_t now) {
    k.transform = &t;
    k.at = now;
    k.size = r.size;
    k.offset = r.offset;
    k.mesh = r.mesh;
    Matrix4x4 m = t.localToWorldMatrix() * glm::translate(Matrix4x4(1.0f), r.offset);
    s = DrawnSolids::Shape();
    s.renderer = &r;
    s.center = Vector3(m[3]);
    for (int i = 0; i < 3; ++i) {
        Vector3 col = Vector3(m[i]) * std::fabs(r.size[i]);
        float len = glm::length(col);
        s.half[i] = 0.5f * len;
        if (len > 1e-6f) s.axis[i] = col / len;
    }
    // Capsules are near enough to the ellipsoid in their box; a box round them would hide too much.
    s.round = r.mesh == PrimitiveMesh::Sphere || r.mesh == PrimitiveMesh::Capsule;
    s.reach = s.round ? std::max(s.half.x, std::max(s.half.y, s.half.z)) : glm::length(s.half);
}
} // namespace

namespace {
std::atomic<uint64_t> versions{0};

// Sets the shape's see-through state from its material; true when that changed it.
bool ReadOpacity(DrawnSolids::Shape& s, const MeshRenderer& r) {
    bool opaque = r.material.color.a >= 0.999f;
    if (opaque == s.opaque) return false;
    s.opaque = opaque;
    return true;
}

bool SameShape(const DrawnSolids::Shape& a, const DrawnSolids::Shape& b) {
    return a.renderer == b.renderer && a.center == b.center && a.axis[0] == b.axis[0] && a.axis[1] == b.axis[1] &&
           a.axis[2] == b.axis[2] && a.half == b.half && a.round == b.round && a.opaque == b.opaque &&
           a.reach == b.reach;
}
} // namespace

void DrawnSolids::Changed() {
    version_ = ++versions;
    stepFrom_ = 0; // a change of any other kind; Recheck notes its own steps
}

void DrawnSolids::NoteChains() {
    placedBy_.clear();
    for (size_t k = 0; k < keys_.size(); ++k)
        for (const Transform* t = keys_[k].transform; t; t = t->parent())
            placedBy_.emplace_back(t, static_cast<uint32_t>(k));
    std::sort(placedBy_.begin(), placedBy_.end());
    checked_ = Transform::moveCount();
}

bool DrawnSolids::Recheck() {
    const uint64_t now = Transform::moveCount();
    movers_.clear();
    // Usually only a few transforms moved since: only the shapes they place need their chains looked at.
    const bool fewMoved = Transform::MovedSince(checked_, movers_);
    std::vector<Reworked> reworked;
    auto note = [&](size_t k) { reworked.push_back({uint32_t(k), shapes_[k].center, shapes_[k].reach}); };
    auto rework = [&](size_t k, MeshRenderer& r) {
        note(k);
        Work(keys_[k], shapes_[k], r, r.transform(), now);
        ReadOpacity(shapes_[k], r);
    };
    for (size_t k = 0; k < shapes_.size(); ++k) {
        MeshRenderer& r = *shapes_[k].renderer;
        // One no longer solid: the whole list is looked for again. (Disabling, hiding or destroying one changes a
        // version, and the list is looked for again before this.)
        if (!r.solid) return false;
        const Key& key = keys_[k];
        // Compared bit for bit, the cheapest way over hundreds of renderers (a zero of the other sign is one more
        // shape worked out again, to the same).
        const bool resized = std::memcmp(&key.size, &r.size, sizeof(Vector3)) != 0 ||
                             std::memcmp(&key.offset, &r.offset, sizeof(Vector3)) != 0 || key.mesh != r.mesh;
        if (fewMoved ? resized : !Current(key, r, r.transform()))
            rework(k, r);
        else if (ReadOpacity(shapes_[k], r))
            note(k);
    }
    if (fewMoved)
        for (const Transform* mover : movers_) {
            auto at = std::lower_bound(placedBy_.begin(), placedBy_.end(), std::make_pair(mover, uint32_t(0)));
            for (; at != placedBy_.end() && at->first == mover; ++at) {
                MeshRenderer& r = *shapes_[at->second].renderer;
                if (!Current(keys_[at->second], r, r.transform())) rework(at->second, r);
            }
        }
    checked_ = now;
    Stepped(reworked);
    return true;
}

void DrawnSolids::Stepped(std::vector<Reworked>& reworked) {
    if (reworked.empty()) return;
    const uint64_t from = version_;
    Changed();
    stepFrom_ = from;
    step_.swap(reworked);
}

bool DrawnSolids::FollowStep(const DrawnSolids& all, const Vector3& center, float radius) {
    auto reachesIn = [&](const Vector3& c, float r) {
        Vector3 v = c - center;
        float reach = r + radius;
        return glm::dot(v, v) <= reach * reach;
    };
    // Which held shape each one that reaches in is; nothing is changed until all are known.
    std::vector<std::pair<size_t, const Shape*>> follow;
    for (const Reworked& w : all.step_) {
        const Shape& s = all.shapes_[w.index];
        const bool was = reachesIn(w.center, w.reach), is = reachesIn(s.center, s.reach);
        if (!was && !is) continue;
        if (was != is) return false; // came in or went out: taken again
        auto held =
            std::find_if(shapes_.begin(), shapes_.end(), [&](const Shape& h) { return h.renderer == s.renderer; });
        if (held == shapes_.end()) return false;
        follow.emplace_back(static_cast<size_t>(held - shapes_.begin()), &s);
    }
    std::vector<Reworked> reworked;
    for (const auto& [k, s] : follow) {
        if (SameShape(shapes_[k], *s)) continue;
        reworked.push_back({uint32_t(k), shapes_[k].center, shapes_[k].reach});
        shapes_[k] = *s;
    }
    nearFrom_ = all.version_;
    Stepped(reworked);
    return true;
}

void DrawnSolids::Gather(const std::vector<const GameObject*>& skip) {
    // No renderer joined, left, turned on or off or changed place in the tree, and the same trees are skipped:
    // the shapes held are all there are, and only those that moved are worked out again.
    const uint64_t set = Engine::componentSetVersion(), tree = GameObject::treeVersion();
    const bool same = held_ && set == heldSet_ && tree == heldTree_ && skip == heldSkip_;
    if (same && Recheck()) return;
    held_ = true;
    nearTaken_ = false;
    heldSet_ = set;
    heldTree_ = tree;
    heldSkip_ = skip;
    const uint64_t now = Transform::moveCount();
    // While the renderers come as they came last time (the usual frame), each shape is checked where it lies and
    // only a moved or resized one is worked out again; from the first difference on, the list is built anew,
    // taking what it can from the last one (renderers keep their order, so it is walked alongside).
    size_t k = 0;
    bool inPlace = true;
    bool changed = same; // a shape left, and a recheck may have worked out some again already
    size_t cursor = 0;
    // Straight over the registry's list: nothing here adds or removes components, and most renderers (a trail's
    // dots, the skipped trees) are passed by with one look at their flags.
    for (const auto& entry : Engine::ComponentsOfType<MeshRenderer>()) {
        MeshRenderer& r = *entry.second;
        if (!r.solid || !r.isActiveAndEnabled() || Under(&r.gameObject(), skip)) continue;
        const Transform& t = r.transform();
        if (inPlace && k < keys_.size() && shapes_[k].renderer == &r) {
            if (!Current(keys_[k], r, t)) {
                Work(keys_[k], shapes_[k], r, t, now);
                changed = true;
            }
            changed |= ReadOpacity(shapes_[k], r);
            ++k;
            continue;
        }
        if (inPlace) {
            inPlace = false;
            nextKeys_.assign(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(k));
            nextShapes_.assign(shapes_.begin(), shapes_.begin() + static_cast<std::ptrdiff_t>(k));
            cursor = k;
        }
        size_t old = keys_.size();
        for (size_t i = cursor; i < keys_.size(); ++i)
            if (shapes_[i].renderer == &r) {
                old = i;
                cursor = i + 1;
                break;
            }
        if (old < keys_.size() && Current(keys_[old], r, t)) {
            nextKeys_.push_back(keys_[old]);
            nextShapes_.push_back(shapes_[old]);
        } else {
            Work(nextKeys_.emplace_back(), nextShapes_.emplace_back(), r, t, now);
        }
        nextShapes_.back().opaque = r.material.color.a >= 0.999f;
    }
    if (inPlace) {
        changed |= k != keys_.size();
        keys_.resize(k);
        shapes_.resize(k);
    } else {
        changed = true;
        keys_.swap(nextKeys_);
        shapes_.swap(nextShapes_);
    }
    NoteChains();
    if (changed) Changed();
}

void DrawnSolids::RefreshOpacity() {
    bool changed = false;
    for (Shape& s : shapes_) changed |= ReadOpacity(s, *s.renderer);
    if (!changed) return;
    Changed();
    nearTaken_ = false; // no longer as taken
}

void DrawnSolids::TakeNear(const DrawnSolids& all, const Vector3& center, float radius, const Filter& keep) {
    if (&all == this) return; // already holds no more than itself
    if (!keep && nearTaken_ && nearCenter_ == center && nearRadius_ == radius) {
        if (nearFrom_ == all.version_) return;
        // One step on, by shapes that moved in place: those alone are looked at (a list of hundreds, a few moved).
        if (all.stepFrom_ != 0 && all.stepFrom_ == nearFrom_ && FollowStep(all, center, radius)) return;
    }
    nextShapes_.clear();
    for (const Shape& s : all.shapes_) {
        Vector3 v = s.center - center;
        float reach = s.reach + radius;
        if (glm::dot(v, v) <= reach * reach && (!keep || keep(s))) nextShapes_.push_back(s);
    }
    keys_.clear(); // a list taken so is no cache for a later gather
    held_ = false;
    nearTaken_ = !keep;
    nearFrom_ = all.version_;
    nearCenter_ = center;
    nearRadius_ = radius;
    // Something moved elsewhere: the neighbourhood may still hold just what it held, and keeps its version then;
    // with the same shapes in it, some of them moved, lists taken from it can follow those.
    bool inPlace = nextShapes_.size() == shapes_.size();
    std::vector<Reworked> reworked;
    for (size_t k = 0; inPlace && k < shapes_.size(); ++k) {
        inPlace = shapes_[k].renderer == nextShapes_[k].renderer;
        if (inPlace && !SameShape(shapes_[k], nextShapes_[k]))
            reworked.push_back({uint32_t(k), shapes_[k].center, shapes_[k].reach});
    }
    shapes_.swap(nextShapes_);
    if (inPlace) {
        Stepped(reworked);
    } else {
        Changed();
    }
}

bool DrawnSolids::Contains(const Shape& s, const Vector3& point, float radius) {
    Vector3 p = Local(s, point - s.center);
    Vector3 h = s.half + Vector3(radius);
    if (s.round) {
        // Dividing by the half lengths turns the ellipsoid into the unit sphere. With halves (2,
        // 1, 1) the point (1, 0.5, 0) becomes (0.5, 0.5, 0), whose squared length 0.5 is inside.
        Vector3 q = p / glm::max(h, Vector3(1e-6f));
        return glm::dot(q, q) <= 1.0f;
    }
    return std::fabs(p.x) <= h.x && std::fabs(p.y) <= h.y && std::fabs(p.z) <= h.z;
}

bool DrawnSolids::Span(const Shape& s, const Vector3& origin, const Vector3& direction, float radius, float& enter,
                       float& exit) {
    Vector3 o = Local(s, origin - s.center);
    Vector3 d = Local(s, direction);
    Vector3 h = glm::max(s.half + Vector3(radius), Vector3(1e-6f));
    if (s.round) {
        // In the space where the ellipsoid is the unit sphere.
        Vector3 os = o / h, ds = d / h;
        return RayShapes::QuadraticSpan(glm::dot(ds, ds), glm::dot(os, ds), glm::dot(os, os) - 1.0f, enter, exit);
    }
    int axis;
    return RayShapes::BoxSpan(o, d, h, enter, exit, axis);
}

bool DrawnSolids::Cast(const Vector3& origin, const Vector3& direction, float maxDistance, float radius, Hit& hit,
                       const Filter& keep) const {
    bool any = false;
    float best = maxDistance;
    for (const Shape& s : shapes_) {
        // The limit shrinks with each hit, so shapes beyond the nearest one so far drop out before
        // the filter is called.
        if (PassesBy(s, origin, direction, radius, 0.0f, best)) continue;
        if (keep && !keep(s)) continue;
        float enter, exit;
        if (!Span(s, origin, direction, radius, enter, exit)) continue;
        if (enter < 0.0f || enter > best) continue; // behind, started inside, or beyond what was found
        best = enter;
        hit.distance = enter;
        hit.shape = &s;
        any = true;
    }
    return any;
}

// The result is in gather order, not sorted by distance. A segment too short to have a direction
// is treated as a sphere at its start.
std::vector<const DrawnSolids::Shape*> DrawnSolids::Along(const Vector3& from, const Vector3& to, float radius,
                                                          const Filter& keep) const {
    std::vector<const Shape*> out;
    Vector3 delta = to - from;
    float length = glm::length(delta);
    const Vector3 direction = length < 1e-6f ? Vector3(0.0f) : delta / length;
    for (const Shape& s : shapes_) {
        if (length < 1e-6f) {
            if (keep && !keep(s)) continue;
            if (Contains(s, from, radius)) out.push_back(&s);
            continue;
        }
        if (PassesBy(s, from, direction, radius, 0.0f, length)) continue;
        if (keep && !keep(s)) continue;
        float enter, exit;
        if (!Span(s, from, direction, radius, enter, exit)) continue;
        // Drops shapes wholly behind the start or past the end. On a segment of length 4, a span
        // from -1 to 2 is kept because the start lies inside it, and a span from 5 to 7 is
        // dropped.
        if (exit < 0.0f || enter > length) continue;
        out.push_back(&s);
    }
    return out;
}

bool DrawnSolids::Overlaps(const Vector3& point, float radius, const Filter& keep) const {
    for (const Shape& s : shapes_) {
        Vector3 v = s.center - point;
        float reach = Reach(s, radius);
        if (glm::dot(v, v) > reach * reach) continue;
        if (keep && !keep(s)) continue;
        if (Contains(s, point, radius)) return true;
    }
    return false;
}
