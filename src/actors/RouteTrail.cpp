#include "actors/RouteTrail.h"

#include "platform/core/GameObject.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <string>

namespace {
const Vector4 kCore(1.0f, 0.86f, 0.22f, 1.0f);
const Vector4 kRim(0.16f, 0.1f, 0.04f, 1.0f);
// Below this a dot is hidden rather than drawn faint.
constexpr float kVisible = 0.05f;

// Both discs of a dot sit on its one object: fewer objects for the frame to walk.
MeshRenderer& Disc(GameObject& dot, const char* name, const Vector3& size, float y, const Vector4& color) {
    auto& r = dot.AddComponent<MeshRenderer>();
    r.mesh = PrimitiveMesh::Cylinder;
    r.size = size;
    r.offset = Vector3(0.0f, y, 0.0f);
    r.material.name = std::string("RouteTrail") + name;
    r.material.color = color;
    r.material.unlit = true;
    r.castShadows = false;
    r.solid = false;
    return r;
}
} // namespace

void RouteTrail::Awake() {
    dots_.reserve(static_cast<size_t>(std::max(0, maxDots)));
}

RouteTrail::Dot& RouteTrail::DotAt(int i) {
    while (static_cast<int>(dots_.size()) <= i) {
        GameObject& go = GameObject::Create("RouteDot" + std::to_string(dots_.size()), &gameObject());
        Dot d;
        d.object = Ref<GameObject>(go);
        d.rim = Ref<MeshRenderer>(Disc(go, "Rim", Vector3(0.46f, 0.02f, 0.46f), 0.0f, kRim));
        d.core = Ref<MeshRenderer>(Disc(go, "Core", Vector3(0.3f, 0.02f, 0.3f), 0.012f, kCore));
        dots_.push_back(d);
    }
    return dots_[static_cast<size_t>(i)];
}

float RouteTrail::Opacity(float remaining) const {
    if (fadeOver <= 0.0f) return remaining > 0.0f ? 1.0f : 0.0f;
    return std::clamp(remaining / fadeOver, 0.0f, 1.0f);
}

void RouteTrail::Show(const std::vector<Vector3>& points) {
    int n = 0;
    if (points.size() >= 2 && step > 0.0f) {
        float total = 0.0f;
        for (size_t i = 1; i < points.size(); ++i) total += glm::length(points[i] - points[i - 1]);
        // Dots stand at whole steps back from the end, so that they keep their places as the mouse walks on; on a
        // long route they reach `maxDots` steps ahead of the mouse (farther on they would be specks anyway).
        const float gap = step;
        const int firstK = static_cast<int>(total / gap);
        size_t seg = 1;
        float segStart = 0.0f;
        for (int k = firstK; k >= std::max(1, firstK - maxDots + 1); --k) {
            float remaining = static_cast<float>(k) * gap;
            float at = total - remaining; // along the route from its first point
            float alpha = Opacity(remaining);
            if (alpha < kVisible) continue;
            while (seg + 1 < points.size() && segStart + glm::length(points[seg] - points[seg - 1]) < at) {
                segStart += glm::length(points[seg] - points[seg - 1]);
                ++seg;
            }
            const Vector3 a = points[seg - 1], b = points[seg];
            float len = glm::length(b - a);
            float t = len > 1e-5f ? std::clamp((at - segStart) / len, 0.0f, 1.0f) : 0.0f;
            Dot& d = DotAt(n++);
            d.object->transform().SetPosition(a + (b - a) * t + Vector3(0.0f, lift, 0.0f));
            d.core->material.color.a = alpha;
            d.rim->material.color.a = alpha;
            if (!d.object->activeSelf()) d.object->SetActive(true);
        }
    }
    for (int i = n; i < shown_; ++i) dots_[static_cast<size_t>(i)].object->SetActive(false);
    shown_ = n;
}

void RouteTrail::Hide() {
    Show({});
}
