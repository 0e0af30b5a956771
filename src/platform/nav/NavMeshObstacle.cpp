/*
 * Registers the obstacle with the NavigationScene while it is enabled; disabling, destroying and
 * the destructor each take it out, so one obstacle can be removed more than once.
 */
#include "platform/nav/NavMeshObstacle.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavigationScene.h"

#include <cmath>

NavMeshObstacle::~NavMeshObstacle() {
    NavigationScene::Get().RemoveObstacle(*this);
}

void NavMeshObstacle::OnEnable() {
    NavigationScene::Get().AddObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
    NavigationScene::Get().RemoveObstacle(*this);
}

void NavMeshObstacle::OnDestroy() {
    NavigationScene::Get().RemoveObstacle(*this);
}

std::vector<Vector3> NavMeshObstacle::WorldCorners() const {
    std::vector<Vector3> out;
    // The absolute value lets a negative size give the same box.
    Vector3 h = glm::abs(size) * 0.5f;
    const Matrix4x4 m = transform().localToWorldMatrix(); // once, not once a corner
    out.reserve(8);
    // Bits 1, 2 and 4 of i pick the side in x, y and z: i = 5 gives +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        out.push_back(
            Vector3(m * Vector4(center + Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z), 1.0f)));
    return out;
}
