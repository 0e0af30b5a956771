#include "platform/core/DrawnSolids.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/RayShapes.h"
#include "platform/core/Transform.h"

#include <glm/ext/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace {
bool Under(const GameObject* go, const std::vector<const GameObject*>& roots) {
    if (roots.empty()) return false;
    for (; go; go = go->parent())
        for (const GameObject* root : roots)
            if (go == root) return true;
    return false;
}

Vector3 Local(const DrawnSolids::Shape& s, const Vector3& v) {
    return Vector3(glm::dot(v, s.axis[0]), glm::dot(v, s.axis[1]), glm::dot(v, s.axis[2]));
}

// The shape widened by `radius` lies in a ball of this radius about its centre (a box's corners go out by the
// radius along each axis), with room for rounding so that a shape passed by here is one that Span misses too.
float Reach(const DrawnSolids::Shape& s, float radius) {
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
    return glm::dot(v, v) - along * along > reach * reach;
}
} // namespace

void DrawnSolids::Gather(const std::vector<const GameObject*>& skip) {
    shapes_.clear();
    next_.clear();
    const uint64_t now = Transform::moveCount();
    size_t cursor = 0; // renderers come in the same order each time, so the last gather is walked alongside
    // Straight over the registry's list: nothing here adds or removes components, and most renderers (a trail's
    // dots, the skipped trees) are passed by with one look at their flags.
    for (const auto& entry : Engine::ComponentsOfType<MeshRenderer>()) {
        MeshRenderer& r = *entry.second;
        if (!r.solid || !r.isActiveAndEnabled() || Under(&r.gameObject(), skip)) continue;
        const Transform& t = r.transform();
        const Cached* old = nullptr;
        for (size_t i = cursor; i < cache_.size(); ++i)
            if (cache_[i].shape.renderer == &r) {
                old = &cache_[i];
                cursor = i + 1;
                break;
            }
        if (old && old->transform == &t && old->size == r.size && old->offset == r.offset && old->mesh == r.mesh &&
            t.lastMovedInChain() <= old->at) {
            next_.push_back(*old);
        } else {
            Cached& c = next_.emplace_back();
            c.transform = &t;
            c.at = now;
            c.size = r.size;
            c.offset = r.offset;
            c.mesh = r.mesh;
            Matrix4x4 m = t.localToWorldMatrix() * glm::translate(Matrix4x4(1.0f), r.offset);
            Shape& s = c.shape;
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
        Shape& s = shapes_.emplace_back(next_.back().shape);
        s.opaque = r.material.color.a >= 0.999f;
    }
    cache_.swap(next_);
}

void DrawnSolids::RefreshOpacity() {
    for (Shape& s : shapes_) s.opaque = s.renderer->material.color.a >= 0.999f;
}

void DrawnSolids::TakeNear(const DrawnSolids& all, const Vector3& center, float radius, const Filter& keep) {
    shapes_.clear();
    for (const Shape& s : all.shapes_) {
        Vector3 v = s.center - center;
        float reach = s.reach + radius;
        if (glm::dot(v, v) <= reach * reach && (!keep || keep(s))) shapes_.push_back(s);
    }
}

bool DrawnSolids::Contains(const Shape& s, const Vector3& point, float radius) {
    Vector3 p = Local(s, point - s.center);
    Vector3 h = s.half + Vector3(radius);
    if (s.round) {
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
