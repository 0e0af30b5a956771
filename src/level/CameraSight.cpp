/*
 * BodyCentre picks the world point to look at, and Blocker collects the opaque shapes along the
 * line to it and returns the object of the nearest one.
 */
#include "level/CameraSight.h"

#include "platform/core/DrawnSolids.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Transform.h"

namespace {
bool Opaque(const DrawnSolids::Shape& s) {
    return s.opaque;
}
} // namespace

namespace CameraSight {

Vector3 BodyCentre(GameObject& mouse) {
    // The model's first child is the body.
    if (mouse.childCount() > 0) {
        GameObject& model = mouse.GetChild(0);
        if (model.childCount() > 0) {
            GameObject& body = model.GetChild(0);
            // The offset is local to the body, so it has to pass through the body's transform to
            // follow its position and rotation.
            if (auto* r = body.GetComponent<MeshRenderer>()) return body.transform().TransformPoint(r->offset);
        }
    }
    return mouse.transform().position();
}

const GameObject* Blocker(const DrawnSolids& solids, const Vector3& eye, const Vector3& body) {
    Vector3 delta = body - eye;
    float length = glm::length(delta);
    // Eye and body all but coincide: there is no direction to divide out, so the line counts as
    // clear.
    if (length < 1e-5f) return nullptr;
    const DrawnSolids::Shape* nearest = nullptr;
    float best = INFINITY;
    for (const DrawnSolids::Shape* s : solids.Along(eye, body, 0.0f, Opaque)) {
        float enter, exit;
        // The direction has unit length, so the smallest entry value belongs to the shape nearest
        // the eye.
        DrawnSolids::Span(*s, eye, delta / length, 0.0f, enter, exit);
        if (enter < best) {
            best = enter;
            nearest = s;
        }
    }
    return nearest ? &nearest->renderer->gameObject() : nullptr;
}

} // namespace CameraSight
