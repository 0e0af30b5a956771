// A static triangle-mesh collider (floors, walls, furniture). Triangles are wound so that cross(b - a, c - a)
// points out of the surface (up for a floor): the nav bake walks only on faces that point up.
#pragma once

#include "platform/physics/Collider.h"

#include <memory>
#include <vector>

class MeshCollider : public Collider {
    HM_COMPONENT(MeshCollider)

    // Three indices per triangle into `vertices` (object space, before `center`).
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    // The twelve triangles of a box of `size`.
    void SetBox(const Vector3& size);
    // A ground plane in the xz plane, facing up.
    void SetPlane(float width, float depth);

    const std::vector<Vector3>& vertices() const;
    const std::vector<int>& triangles() const;

protected:
    ShapeDesc Shape(const Vector3& lossyScale) const override;
    void LocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

private:
    // Shared and never changed in place: copies (Instantiate) share them, a new mesh replaces them.
    std::shared_ptr<const std::vector<Vector3>> vertices_ = std::make_shared<const std::vector<Vector3>>();
    std::shared_ptr<const std::vector<int>> triangles_ = std::make_shared<const std::vector<int>>();
};
