// A sphere-shaped collider of `radius` around `center`; the largest axis of the object's scale applies.
#pragma once

#include "platform/physics/Collider.h"

class SphereCollider : public Collider {
    HM_COMPONENT(SphereCollider)
    Noted<float> radius{0.5f};

protected:
    ShapeDesc Shape(const Vector3& lossyScale) const override;
    void LocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
};
