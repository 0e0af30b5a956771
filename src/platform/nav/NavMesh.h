// The navigation mesh of the loaded scene: baked by a scene's builder from its walkable static colliders,
// walked by NavMeshAgents and queried by game code. A scene that does not bake has no mesh.
#pragma once

#include "platform/core/Math.h"
#include "platform/nav/NavMeshBuildSettings.h"

#include <cstdint>
#include <vector>

class NavMeshData;

// A box that paths pay extra to cross, as plain data (the caller knows what it stands for).
struct NavCostVolume {
    Vector3 center{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 halfExtents{0.5f};
    float cost = 4.0f; // how many times dearer a step through it is than one outside
};

struct NavQueryCosts {
    std::vector<NavCostVolume> volumes;
    // How far a path keeps off the volumes where the mesh leaves room to pass them by.
    float clearance = 0.3f;
};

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

    // The corners of the shortest path over the mesh from the point nearest `from` to the reachable point nearest
    // `to` (its end when `to` is off the mesh or out of reach, `complete` false then), passing the cost volumes by
    // where there is room. False, with `corners` empty, when there is no mesh or either end is far from it.
    static bool CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners,
                              const NavQueryCosts& costs = {}, bool* complete = nullptr);

    // The settings of the current mesh, automatic sizes filled in.
    static const NavMeshBuildSettings& settings();
    static double lastBakeMilliseconds();
    static int polygonCount();

    // Engine use: the mesh (nullptr when none) and a number that changes whenever it is replaced or dropped.
    static NavMeshData* data();
    static uint64_t generation();
};
