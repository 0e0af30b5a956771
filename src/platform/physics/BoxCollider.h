// A box-shaped collider of `size` (before the object's scale) around `center`.
#pragma once

#include "platform/physics/Collider.h"

class BoxCollider : public Collider {
    HM_COMPONENT(BoxCollider)
    NotedVector3<SettingsChanged> size{Vector3(1.0f)};

protected:
    ShapeDesc Shape(const Vector3& lossyScale) const override;
    void LocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
};
