#include "platform/render/ShadowReach.h"

#include <algorithm>
#include <cmath>

namespace {

bool Overlaps(const Vector3& aLo, const Vector3& aHi, const Vector3& bLo, const Vector3& bHi) {
    return aLo.x <= bHi.x && bLo.x <= aHi.x && aLo.y <= bHi.y && bLo.y <= aHi.y && aLo.z <= bHi.z && bLo.z <= aHi.z;
}

// Below this the light counts as level: its shadows run through the whole box.
constexpr float kLevel = 1e-3f;

} // namespace

void ShadowReach::Begin(const Vector3& lightDirection, const Vector3& boxLo, const Vector3& boxHi, float margin,
                        const Matrix4x4& viewProjection) {
    light_ = Vec3::Normalized(lightDirection);
    if (light_ == Vector3(0.0f)) light_ = Vector3(0.0f, -1.0f, 0.0f);
    boxLo_ = boxLo;
    boxHi_ = boxHi;
    margin_ = margin;
    sweepLength_ = glm::length(boxHi - boxLo);
    viewProjection_ = viewProjection;
    casters_.clear();
}

void ShadowReach::AddCaster(const Vector3& lo, const Vector3& hi, size_t id) {
    // However far the shadow runs, only its part inside the box is ever looked at.
    Vector3 far = light_ * sweepLength_;
    Vector3 sweptLo = glm::max(glm::min(lo, lo + far), boxLo_);
    Vector3 sweptHi = glm::min(glm::max(hi, hi + far), boxHi_);
    casters_.push_back({lo, hi, sweptLo, sweptHi, id, false});
}

int ShadowReach::LitFacesSeen(const Vector3& lo, const Vector3& hi, const Vector3& toLight, const Vector3& eye) {
    int faces = 0;
    for (int axis = 0; axis < 3; ++axis) {
        // A face turned from the sun gets no sunlight to take away; one the camera is behind is culled.
        if (toLight[axis] < 0.0f && eye[axis] < lo[axis]) faces |= 1 << (2 * axis);
        if (toLight[axis] > 0.0f && eye[axis] > hi[axis]) faces |= 1 << (2 * axis + 1);
    }
    return faces;
}

ShadowReach::Cells ShadowReach::Reach(const Vector3& lo, const Vector3& hi, size_t id, int faces) {
    if (faces == 0) return 0;
    Vector3 rLo = glm::max(lo - Vector3(margin_), boxLo_);
    Vector3 rHi = glm::min(hi + Vector3(margin_), boxHi_);
    if (glm::any(glm::greaterThan(rLo, rHi))) return 0;
    Cells cells = 0;
    for (Caster& c : casters_) {
        if (c.id == id || !Overlaps(c.sweptLo, c.sweptHi, rLo, rHi)) continue;
        // The stretch of the sweep whose heights meet the receiver's; a level light sweeps all the way.
        float t0 = 0.0f, t1 = sweepLength_;
        if (light_.y < -kLevel) {
            t0 = std::max(0.0f, (c.lo.y - rHi.y) / -light_.y);
            t1 = std::min(t1, (c.hi.y - rLo.y) / -light_.y);
        } else if (light_.y > kLevel) {
            t0 = std::max(0.0f, (rLo.y - c.hi.y) / light_.y);
            t1 = std::min(t1, (rHi.y - c.lo.y) / light_.y);
        }
        if (t1 < t0) continue;
        Vector3 a = light_ * t0, b = light_ * t1;
        Vector3 sLo = glm::max(glm::min(c.lo + a, c.lo + b), rLo);
        Vector3 sHi = glm::min(glm::max(c.hi + a, c.hi + b), rHi);
        if (glm::any(glm::greaterThan(sLo, sHi))) continue;
        Cells shown = 0;
        if (faces == kWholeBox) {
            shown = Covered(sLo, sHi);
        } else {
            for (int f = 0; f < 6; ++f) {
                if (!(faces & (1 << f))) continue;
                int axis = f / 2;
                float at = (f & 1) ? hi[axis] : lo[axis];
                if (at < sLo[axis] || at > sHi[axis]) continue;
                Vector3 fLo = sLo, fHi = sHi;
                fLo[axis] = fHi[axis] = at;
                shown |= Covered(fLo, fHi);
            }
        }
        if (shown == 0) continue;
        cells |= shown;
        c.used = true;
    }
    return cells;
}

ShadowReach::Cells ShadowReach::Covered(const Vector3& lo, const Vector3& hi) const {
    // The box's corners and, for edges that cross the camera plane, the crossing points; whatever lies
    // behind the camera is left out.
    constexpr float kNearW = 1e-4f;
    glm::vec4 corners[8];
    for (int i = 0; i < 8; ++i) {
        Vector3 p((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        corners[i] = viewProjection_ * glm::vec4(p, 1.0f);
    }
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    auto add = [&](const glm::vec4& c) {
        float x = c.x / c.w, y = c.y / c.w;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    };
    for (const glm::vec4& c : corners)
        if (c.w > kNearW) add(c);
    for (int i = 0; i < 8; ++i) {
        for (int axis = 1; axis < 8; axis <<= 1) {
            int j = i | axis;
            if (j == i) continue;
            const glm::vec4 &a = corners[i], &b = corners[j];
            if ((a.w > kNearW) == (b.w > kNearW)) continue;
            float t = (kNearW - a.w) / (b.w - a.w);
            glm::vec4 m = a + (b - a) * t;
            m.w = kNearW;
            add(m);
        }
    }
    if (!(x0 <= x1 && y0 <= y1)) return 0;
    return CellsOf(x0, y0, x1, y1);
}

ShadowReach::Cells ShadowReach::CellsOf(float x0, float y0, float x1, float y1) {
    if (x1 < -1.0f || x0 > 1.0f || y1 < -1.0f || y0 > 1.0f) return 0;
    // A little slack so a pixel on a cell border is never on the wrong side of it.
    constexpr float kSlack = 0.01f;
    auto cell = [](float v, int n) {
        return std::clamp(static_cast<int>(std::floor((v + 1.0f) * 0.5f * static_cast<float>(n))), 0, n - 1);
    };
    int c0 = cell(x0 - kSlack, kColumns), c1 = cell(x1 + kSlack, kColumns);
    int r0 = cell(y0 - kSlack, kRows), r1 = cell(y1 + kSlack, kRows);
    Cells cells = 0;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) cells |= Cell(c, r);
    return cells;
}
