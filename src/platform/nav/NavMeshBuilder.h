// Bakes a Detour navigation mesh from a world-space triangle soup with Recast, tile by tile on worker threads.
#pragma once

#include "platform/core/Math.h"
#include "platform/nav/NavMeshBuildSettings.h"
#include "platform/physics/CollisionWorld.h"

#include <memory>
#include <string>
#include <vector>

class NavMeshData;

// A convex solid (box, sphere, capsule) where the physics world holds it: baked as filled, so nothing walks
// inside it, with its top walkable where flat enough.
struct NavSolid {
    ShapeDesc shape;
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
};

// A space no agent may stand in: a convex footprint on the ground plane (x, z; y unused) between two heights.
struct NavCarve {
    std::vector<Vector3> footprint; // convex, in order round it
    float minY = 0.0f, maxY = 0.0f;
    // The footprint and heights of a solid given by its corners (a box's eight).
    static NavCarve FromCorners(const std::vector<Vector3>& corners);
};

class NavMeshBuilder {
public:
    // Triangles are walkable where cross(b - a, c - a) points up within agentSlope. Returns nullptr with
    // `error` set when the input or the settings cannot give a mesh (nothing walkable, nonsense sizes).
    static std::unique_ptr<NavMeshData> Build(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                                              const std::vector<NavSolid>& solids, const NavMeshBuildSettings& settings,
                                              std::string& error);
    static std::unique_ptr<NavMeshData> Build(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                                              const NavMeshBuildSettings& settings, std::string& error);
    // Bakes again every tile of `mesh` that reaches into the box lo..hi (x and z), from the input it was baked
    // from, with the carved spaces left unwalkable, and swaps them in. False when nothing changed (no tile
    // there, or a mesh with no bake input).
    static bool RebuildTiles(NavMeshData& mesh, const Vector3& lo, const Vector3& hi,
                             const std::vector<NavCarve>& carves);
    // The settings with the automatic sizes filled in and the rest clamped to sane ranges.
    static NavMeshBuildSettings Resolve(const NavMeshBuildSettings& settings);
};
