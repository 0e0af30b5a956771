// A capsule-shaped collider: `radius`, full `height` (caps included) along the local axis `direction`
// (0 = x, 1 = y, 2 = z), around `center`.
#pragma once

#include "platform/physics/Collider.h"

class CapsuleCollider : public Collider {
    HM_COMPONENT(CapsuleCollider)
    Noted<float> radius{0.5f};
    Noted<float> height{2.0f};
    Noted<int> direction{1};

protected:
    ShapeDesc Shape(const Vector3& lossyScale) const override;
    void LocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    Quaternion shapeRotation() const override;
};
