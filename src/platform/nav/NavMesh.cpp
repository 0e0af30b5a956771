/*
 * Collects walkable colliders, has NavMeshBuilder turn them into a mesh and answers queries on the
 * result. The mesh, its settings and its generation number live in NavigationScene; the functions
 * here keep no state. Both bakes resolve the settings, build, and end in Finish, which installs
 * the result even when it is null, so a failed bake leaves no mesh.
 */
#include "platform/nav/NavMesh.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavigationScene.h"
#include "platform/physics/Collider.h"

#include <chrono>
#include <cmath>
#include <functional>

namespace {
struct Input {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    std::vector<NavSolid> solids;
};

void Gather(const GameObject& go, Input& in) {
    // An inactive or destroyed object also leaves out everything below it.
    if (!go.activeInHierarchy() || go.isDestroyed()) return;
    for (Collider* c : go.GetComponents<Collider>()) {
        if (!c->enabled() || !c->walkable || c->isTrigger) continue;
        NavSolid solid;
        if (!c->WorldShape(solid.shape, solid.position, solid.rotation)) continue;
        // Meshes are surfaces; the primitives are solid all through.
        if (solid.shape.kind == ShapeKind::Mesh) {
            c->AppendTriangles(in.vertices, in.indices);
        } else {
            in.solids.push_back(std::move(solid));
        }
    }
    for (const auto& ch : go.children()) Gather(*ch, in);
}

bool Finish(std::unique_ptr<NavMeshData> mesh, const NavMeshBuildSettings& resolved,
            std::chrono::steady_clock::time_point start, const std::string& error) {
    // Taken before SetMesh, so the time covers gathering and building but not installing.
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Noted before the move below, which leaves mesh null.
    bool ok = mesh != nullptr;
    NavigationScene::Get().SetMesh(std::move(mesh), resolved, ms);
    if (!ok) {
        // These texts must match the builder's exactly; any other error is shown in the general
        // message.
        if (error == "nothing to bake" || error == "nothing walkable") {
            Log::Warning("NavMesh.Bake: nothing in the scene is walkable; agents will find no path");
        } else {
            Log::Warning("NavMesh.Bake: " + error + "; agents will find no path");
        }
    }
    return ok;
}
} // namespace

bool NavMesh::Bake(const NavMeshBuildSettings& settings) {
    auto start = std::chrono::steady_clock::now();
    Input in;
    World& w = World::Get();
    for (const auto& root : w.activeScene().roots()) Gather(*root, in);
    for (const auto& root : w.survivors().roots()) Gather(*root, in);
    std::string error;
    NavMeshBuildSettings resolved = NavMeshBuilder::Resolve(settings);
    auto mesh = NavMeshBuilder::Build(in.vertices, in.indices, in.solids, resolved, error);
    return Finish(std::move(mesh), resolved, start, error);
}

bool NavMesh::BakeTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                            const NavMeshBuildSettings& settings) {
    auto start = std::chrono::steady_clock::now();
    std::string error;
    NavMeshBuildSettings resolved = NavMeshBuilder::Resolve(settings);
    auto mesh = NavMeshBuilder::Build(vertices, indices, resolved, error);
    return Finish(std::move(mesh), resolved, start, error);
}

void NavMesh::Clear() {
    // Passes the current settings back in, so settings() still returns them once the mesh is gone.
    NavigationScene::Get().SetMesh(nullptr, NavigationScene::Get().settings(), 0.0);
}

bool NavMesh::hasMesh() {
    return NavigationScene::Get().mesh() != nullptr;
}

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int /*areaMask*/) {
    // Cleared first, so a false return never leaves an earlier result in hit.
    hit = NavMeshHit{};
    NavMeshData* d = NavigationScene::Get().mesh();
    // Written as a negated comparison so that NaN is refused too. Infinity passes and is cut to
    // 1e4 below.
    if (!d || !IsFinite(source) || !(maxDistance > 0.0f)) return false;
    float reach = std::min(maxDistance, 1e4f);
    dtPolyRef ref;
    Vector3 nearest;
    if (!d->FindNearest(source, Vector3(reach), ref, nearest)) return false;
    float dist = glm::length(nearest - source);
    // The reach is given per axis, so a point found may still be too far: with maxDistance 1, an
    // offset of 0.9 on both x and z is about 1.27 away and is refused.
    if (dist > maxDistance) return false;
    hit.position = nearest;
    hit.distance = dist;
    hit.hit = true;
    return true;
}

const NavMeshBuildSettings& NavMesh::settings() {
    return NavigationScene::Get().settings();
}

double NavMesh::lastBakeMilliseconds() {
    return NavigationScene::Get().lastBakeMs();
}

int NavMesh::polygonCount() {
    NavMeshData* d = NavigationScene::Get().mesh();
    return d ? d->polygonCount() : 0;
}

NavMeshData* NavMesh::data() {
    return NavigationScene::Get().mesh();
}

uint64_t NavMesh::generation() {
    return NavigationScene::Get().generation();
}
