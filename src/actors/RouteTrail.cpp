#include "actors/RouteTrail.h"

#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
const Vector4 kCoreColour(1.0f, 0.86f, 0.22f, 1.0f);
const Vector4 kRimColour(0.16f, 0.1f, 0.04f, 1.0f);
// Below this a dot is hidden rather than drawn faint.
constexpr float kVisible = 0.05f;
// The discs' diameters, and how high each is, as drawn near the camera.
constexpr float kCore = 0.3f, kRimWidth = 0.08f, kThickness = 0.02f;
// A widened rim reaches no farther along the route than this share of the step: dots never overlap (far off,
// where the gap left is under a pixel, they touch on screen and read as a dark line).
constexpr float kLongest = 0.8f;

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
        const float rim = kCore + 2.0f * kRimWidth;
        d.rim = Ref<MeshRenderer>(Disc(go, "Rim", Vector3(rim, kThickness, rim), 0.0f, kRimColour));
        d.core = Ref<MeshRenderer>(Disc(go, "Core", Vector3(kCore, kThickness, kCore), 0.012f, kCoreColour));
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
    fitted_ = false;
}

RouteTrail::DotSize RouteTrail::SizeSeenAt(float pixelsPerMetre, float lowness) const {
    const float ppm = std::max(pixelsPerMetre, 1e-4f);
    const float across = std::max(kRimWidth, minRimPixels / ppm);
    // Seen low the disc is squashed along the view by `lowness`.
    const float along = std::max(kRimWidth, minRimPixels / (ppm * std::clamp(lowness, 0.02f, 1.0f)));
    const float longest = std::max(kCore + 2.0f * kRimWidth, step * kLongest);
    DotSize s{0.0f, 0.0f, 0.0f, 0.0f};
    // Too far and too low to be drawn even a pixel and a half high at its longest: a speck, not drawn at all.
    if (longest * ppm * std::clamp(lowness, 0.0f, 1.0f) < minDotPixels) return s;
    s.rimAcross = std::min(kCore + 2.0f * across, longest);
    s.rimAlong = std::min(kCore + 2.0f * along, longest);
    // Where the rim can grow no more, the core shrinks inside it, down to nothing: a far dot is its rim.
    s.coreAcross = std::clamp(s.rimAcross - 2.0f * across, 0.0f, kCore);
    s.coreAlong = std::clamp(s.rimAlong - 2.0f * along, 0.0f, kCore);
    return s;
}

void RouteTrail::FitTo(const Vector3& eye, float pixelsPerMetreAtOne) {
    for (int i = 0; i < shown_; ++i) {
        Dot& d = dots_[static_cast<size_t>(i)];
        if (!d.object || !d.rim || !d.core) continue;
        Transform& t = d.object->transform();
        const Vector3 toDot = t.position() - eye;
        const float distance = glm::length(toDot);
        if (distance < 1e-3f) continue;
        const DotSize s = SizeSeenAt(pixelsPerMetreAtOne / distance, (eye.y - t.position().y) / distance);
        // The dot's own z runs along the view, so that its rim widens where the view squashes it.
        const Quaternion turn = QuaternionEuler(0.0f, std::atan2(toDot.x, toDot.z) * Mathf::Rad2Deg, 0.0f);
        if (static_cast<Quaternion>(t.localRotation) != turn) t.localRotation = turn;
        d.rim->size = Vector3(s.rimAcross, kThickness, s.rimAlong);
        d.core->size = Vector3(s.coreAcross, kThickness, s.coreAlong);
    }
}

void RouteTrail::LateUpdate() {
    Camera* cam = Camera::main();
    if (shown_ == 0 || !cam) return;
    const float tanHalf = std::tan(cam->fieldOfView * Mathf::Deg2Rad * 0.5f);
    if (tanHalf <= 0.0f || Screen::height() <= 0) return;
    const Vector3 eye = cam->transform().position();
    const float pixels = static_cast<float>(Screen::height()) / (2.0f * tanHalf);
    if (fitted_ && eye == fittedEye_ && pixels == fittedPixels_) return;
    FitTo(eye, pixels);
    fitted_ = true;
    fittedEye_ = eye;
    fittedPixels_ = pixels;
}

void RouteTrail::Hide() {
    Show({});
}
