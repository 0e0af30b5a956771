// Where the sun's shadows can land: which things a caster's shadow can reach, and in which cells of a coarse
// screen grid. The 3D pass looks the shadow map up only there and draws into it only what reaches something:
// on a software rasteriser one lookup is a large part of a lit pixel's cost.
#pragma once

#include "platform/core/Math.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ShadowReach {
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 8;
    // Bit (row * kColumns + column); row 0 is the bottom of the screen, column 0 its left.
    using Cells = uint64_t;

    // `lightDirection` is the way the light travels. Shadows count only inside [boxLo, boxHi]; `margin` widens
    // every receiver by what the shadow lookup spreads over (filter and offsets).
    void Begin(const Vector3& lightDirection, const Vector3& boxLo, const Vector3& boxHi, float margin,
               const Matrix4x4& viewProjection);
    // A caster's world box; `id` names it so that it never shadows itself (every primitive is convex).
    void AddCaster(const Vector3& lo, const Vector3& hi, size_t id);
    // Faces of a box: bit 2 * axis for its low side, 2 * axis + 1 for its high side.
    static constexpr int kWholeBox = -1;
    // The faces of the box [lo, hi] that the sun lights (`toLight` points to it) and the camera at `eye` sees.
    static int LitFacesSeen(const Vector3& lo, const Vector3& hi, const Vector3& toLight, const Vector3& eye);

    // The cells where a caster's shadow may show on the receiver, 0 when none can: on the given faces of its box
    // when the box is all there is of it (an upright box or a plane), else anywhere in it (kWholeBox). Every
    // caster that reaches it is marked as used.
    Cells Reach(const Vector3& lo, const Vector3& hi, size_t id, int faces = kWholeBox);
    // Whether the caster added as the index-th reached a receiver since Begin.
    bool used(size_t index) const { return casters_[index].used; }

    // The cells a world box covers on screen (the part in front of the camera), 0 when it is out of view.
    Cells Covered(const Vector3& lo, const Vector3& hi) const;
    // The cells of a rectangle in normalised device coordinates (-1..1).
    static Cells CellsOf(float x0, float y0, float x1, float y1);
    static Cells Cell(int column, int row) { return Cells{1} << (row * kColumns + column); }

private:
    struct Caster {
        Vector3 lo, hi;
        Vector3 sweptLo, sweptHi; // the box swept along the light through the whole shadow box
        size_t id;
        bool used;
    };
    Vector3 light_{0.0f, -1.0f, 0.0f};
    Vector3 boxLo_{0.0f}, boxHi_{0.0f};
    float margin_ = 0.0f;
    float sweepLength_ = 0.0f;
    Matrix4x4 viewProjection_{1.0f};
    std::vector<Caster> casters_;
};
