/*
 * Decides whether the mouse is hidden from a given view. See gathers the shapes near the line from
 * eye to mouse, then SeeAmong casts to five body points through Blocker and, if enough are in
 * sight, asks FillsTheLens about things right at the camera. Only shapes marked opaque count in
 * either test.
 */
#include "level/CameraSight.h"

#include "platform/core/DrawnSolids.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Transform.h"

#include <cmath>

namespace {
bool Opaque(const DrawnSolids::Shape& s) {
    return s.opaque;
}

// The model's first child is the body; its head is the child named so.
GameObject* BodyPart(GameObject& mouse) {
    if (mouse.childCount() == 0) return nullptr;
    GameObject& model = mouse.GetChild(0);
    if (model.childCount() == 0) return nullptr;
    GameObject& body = model.GetChild(0);
    // A body without a renderer has no offset or size to measure from, so callers fall back to the
    // mouse's position.
    return body.GetComponent<MeshRenderer>() ? &body : nullptr;
}

GameObject* HeadPart(GameObject& mouse) {
    if (mouse.childCount() == 0) return nullptr;
    GameObject& model = mouse.GetChild(0);
    for (int i = 0; i < model.childCount(); ++i)
        if (model.GetChild(i).name == "Head" && model.GetChild(i).GetComponent<MeshRenderer>())
            return &model.GetChild(i);
    return nullptr;
}
} // namespace

namespace CameraSight {

Vector3 BodyCentre(GameObject& mouse) {
    if (GameObject* body = BodyPart(mouse))
        return body->transform().TransformPoint(body->GetComponent<MeshRenderer>()->offset);
    return mouse.transform().position();
}

std::array<Vector3, kPoints> BodyPoints(GameObject& mouse) {
    GameObject* body = BodyPart(mouse);
    // Five equal points keep the test working without a model: all are in sight or none is.
    if (!body) {
        Vector3 p = mouse.transform().position();
        return {p, p, p, p, p};
    }
    const MeshRenderer& r = *body->GetComponent<MeshRenderer>();
    const Transform& t = body->transform();
    // In the body's own frame: x across, y up, z along the mouse; 0.4 of the size is just inside the surface.
    Vector3 h = r.size * 0.4f;
    const Matrix4x4 toWorld = t.localToWorldMatrix(); // what TransformPoint works out, once for the four
    auto at = [&](Vector3 local) { return Vector3(toWorld * Vector4(r.offset + local, 1.0f)); };
    // Stands in for the head when the model has no drawn child named "Head".
    Vector3 head = at(Vector3(0.0f, 0.0f, h.z));
    if (GameObject* part = HeadPart(mouse))
        head = part->transform().TransformPoint(part->GetComponent<MeshRenderer>()->offset);
    return {head, at(Vector3(-h.x, 0.0f, 0.0f)), at(Vector3(h.x, 0.0f, 0.0f)), at(Vector3(0.0f, h.y, 0.0f)),
            at(Vector3(0.0f, 0.0f, -h.z))};
}

const GameObject* Blocker(const DrawnSolids& solids, const Vector3& eye, const Vector3& body) {
    Vector3 delta = body - eye;
    float length = glm::length(delta);
    if (length < 1e-5f) return nullptr;
    Vector3 dir = delta / length;
    // Walked here rather than through a list of hits: five of these run every frame.
    const DrawnSolids::Shape* nearest = nullptr;
    // Starting at infinity lets the first shape that passes the tests become the nearest.
    float best = INFINITY;
    for (const DrawnSolids::Shape& s : solids.shapes()) {
        if (!s.opaque) continue;
        Vector3 v = s.center - eye;
        // Cheap rejection before the exact test: take the point of the eye-to-body segment nearest
        // the shape's centre and skip the shape if that point lies outside its `reach`. The slight
        // slack keeps rounding from dropping a shape that just touches the line.
        float along = Mathf::Clamp(glm::dot(v, dir), 0.0f, length);
        Vector3 off = v - dir * along;
        if (glm::dot(off, off) > s.reach * s.reach * 1.01f + 1e-4f) continue;
        float enter, exit;
        if (!DrawnSolids::Span(s, eye, dir, 0.0f, enter, exit)) continue;
        // A shape wholly behind the eye or starting beyond the body point cannot hide it. One that
        // starts behind the eye and ends in front still counts, with a negative `enter`.
        if (exit < 0.0f || enter > length) continue;
        if (enter < best) {
            best = enter;
            nearest = &s;
        }
    }
    return nearest ? &nearest->renderer->gameObject() : nullptr;
}

const GameObject* FillsTheLens(const DrawnSolids& solids, const View& view) {
    if (!solids.Overlaps(view.eye, kLensReach, Opaque)) return nullptr; // nothing that near at all
    // A 3 by 3 grid over the middle of the picture.
    constexpr int kGrid = 3;
    // The outer rays stand at 0.7 of the way from the centre to the picture's edge. At 60 degrees,
    // tan 30 is 0.577, so `ty` is about 0.40, and at 16:9 `tx` is about 0.72.
    float ty = std::tan(view.fieldOfView * 0.5f * Mathf::Deg2Rad) * 0.7f;
    float tx = ty * view.aspect;
    const GameObject* hits[kGrid * kGrid] = {};
    int n = 0;
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i) {
            Vector3 local((i - 1) * tx, (j - 1) * ty, 1.0f);
            Vector3 dir = Vec3::Normalized(view.rotation * local);
            DrawnSolids::Hit hit;
            if (solids.Cast(view.eye, dir, kLensReach, 0.0f, hit, Opaque))
                hits[n++] = &hit.shape->renderer->gameObject();
        }
    // Counts how many rays met the same object. The share is 0.5 of 9 rays, or 4.5, so one object
    // needs at least five; rays that met nothing still weigh against it, and several objects
    // together do not add up.
    for (int a = 0; a < n; ++a) {
        int same = 0;
        for (int b = 0; b < n; ++b) same += hits[b] == hits[a];
        if (same > kLensShare * kGrid * kGrid) return hits[a];
    }
    return nullptr;
}

Sight See(const DrawnSolids& all, const View& view, GameObject& mouse) {
    // One short list for all the tests.
    static thread_local DrawnSolids around;
    // The list is static per thread and refilled on each call, so this must come before SeeAmong
    // reads it.
    TakeAround(around, all, view.eye, BodyCentre(mouse));
    return SeeAmong(around, view, BodyPoints(mouse));
}

void TakeAround(DrawnSolids& around, const DrawnSolids& all, const Vector3& eye, const Vector3& centre) {
    // A sphere about the midpoint, reaching 1.5 past both ends: with the eye 6 away its radius is
    // 4.5. That margin takes in the lens reach behind and around the eye, and body points up to
    // 1.5 from the centre.
    around.TakeNear(all, (eye + centre) * 0.5f, Vec3::Distance(eye, centre) * 0.5f + 1.5f);
}

Sight SeeAmong(const DrawnSolids& solids, const View& view, const std::array<Vector3, kPoints>& points) {
    Sight sight;
    sight.seen = 0;
    // The points come head first, so with several blockers the one hiding the earliest point is
    // reported.
    const GameObject* first = nullptr;
    for (const Vector3& p : points) {
        const GameObject* b = Blocker(solids, view.eye, p);
        if (!b)
            ++sight.seen;
        else if (!first)
            first = b;
    }
    // With two or fewer points in sight the answer is settled and the lens test is skipped.
    if (sight.seen < kSeenAtLeast) {
        sight.hidden = true;
        sight.by = first;
        return sight;
    }
    // Here `seen` keeps its count, so a mouse hidden by the lens can still report three to five
    // points in sight.
    if (const GameObject* lens = FillsTheLens(solids, view)) {
        sight.hidden = true;
        sight.by = lens;
    }
    return sight;
}

} // namespace CameraSight
