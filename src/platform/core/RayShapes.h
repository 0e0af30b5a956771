// Where a ray crosses the simple solids, each in its own frame: the one set of crossing tests that the ray casts,
// the navigation bake and the drawn-world queries share.
#pragma once

#include "platform/core/Math.h"

namespace RayShapes {

// A ray whose part across a box's face pair is smaller than this runs parallel to those faces; so does one whose
// squared part across a cylinder's axis is smaller.
inline constexpr float kParallel = 1e-9f;

// The distances at which the ray o + t·d enters and leaves the box |x| <= h (each axis), and the axis whose faces
// it enters through (-1 when it runs parallel to every face pair). False when the line misses the box.
bool BoxSpan(const Vector3& o, const Vector3& d, const Vector3& h, float& enter, float& exit, int& axis);

// The same for the sphere about `center` of radius r; d of unit length.
bool SphereSpan(const Vector3& o, const Vector3& d, const Vector3& center, float r, float& enter, float& exit);

// The same for the endless cylinder of radius r about the y axis; false too when the ray runs along the axis.
bool CylinderSpan(const Vector3& o, const Vector3& d, float r, float& enter, float& exit);

// The two roots of a·t² + 2b·t + c = 0, smaller first; false when there are none or a is below kParallel.
bool QuadraticSpan(float a, float b, float c, float& enter, float& exit);

} // namespace RayShapes
