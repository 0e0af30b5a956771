// The navigation mesh of the loaded scene: baked by a scene's builder from its walkable static colliders,
// walked by NavMeshAgents and queried by game code. A scene that does not bake has no mesh.
#pragma once

#include "platform/core/Math.h"
#include "platform/nav/NavMeshBuildSettings.h"

#include <cstdint>
#include <vector>

class NavMeshData;

struct NavMeshHit {
    Vector3 position{0.0f};
    float distance = 0.0f;
    bool hit = false;
};

class NavMesh {
public:
    static constexpr int AllAreas = -1;

    // Bakes from the active object tree (the scene being built, when called from its builder, and the objects
    // that survive scene changes): every active, enabled, non-trigger collider marked walkable. False, with a
    // warning, when nothing in the scene is walkable; the old mesh is dropped either way.
    static bool Bake(const NavMeshBuildSettings& settings = {});
    // Bakes from world-space triangles (cross(b - a, c - a) up for floors).
    static bool BakeTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                              const NavMeshBuildSettings& settings = {});
    static void Clear();
    static bool hasMesh();

    // The nearest point of the mesh within maxDistance of `source`.
    static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask = AllAreas);

    // The settings of the current mesh, automatic sizes filled in.
    static const NavMeshBuildSettings& settings();
    static double lastBakeMilliseconds();
    static int polygonCount();

    // Engine use: the mesh (nullptr when none) and a number that changes whenever it is replaced or dropped.
    static NavMeshData* data();
    static uint64_t generation();
};
