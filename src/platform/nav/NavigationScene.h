// Engine-internal: the current navigation mesh, the agents walking it, and the frame hooks that move the agents
// (Navigation phase) and drop the mesh when a scene that did not bake replaces the one that did.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/ModuleHook.h"
#include "platform/nav/NavMeshBuildSettings.h"

#include <cstdint>
#include <memory>
#include <vector>

class NavMeshAgent;
class NavMeshData;
class NavMeshObstacle;

class NavigationScene {
public:
    static NavigationScene& Get();
    static NavigationScene* Existing() { return alive_ ? &Get() : nullptr; }
    ~NavigationScene();

    void Add(NavMeshAgent& a);
    void Remove(NavMeshAgent& a);
    void AddObstacle(NavMeshObstacle& o);
    void RemoveObstacle(NavMeshObstacle& o);
    void Tick();

    void SetMesh(std::unique_ptr<NavMeshData> mesh, const NavMeshBuildSettings& settings, double ms);
    NavMeshData* mesh() const { return mesh_.get(); }
    uint64_t generation() const { return generation_; }
    const NavMeshBuildSettings& settings() const { return settings_; }
    double lastBakeMs() const { return lastBakeMs_; }

private:
    struct Carved {
        NavMeshObstacle* obstacle = nullptr;
        std::vector<Vector3> corners;     // where it is carved into the mesh (empty: not yet)
        std::vector<Vector3> lastCorners; // where it stood last frame
        float stillFor = 0.0f;
        // What lastCorners were worked out from: while these hold they are where it stands now.
        uint64_t seenAt = 0; // move count
        Vector3 seenCenter{0.0f}, seenSize{0.0f};
    };

    NavigationScene();
    void EnsureHooks();
    // Rebuilds the tiles under obstacles that appeared, went or came to rest somewhere new.
    void CarveObstacles(float dt);

    std::unique_ptr<NavMeshData> mesh_;
    NavMeshBuildSettings settings_;
    uint64_t generation_ = 1;
    double lastBakeMs_ = 0.0;
    std::vector<NavMeshAgent*> agents_;
    std::vector<Carved> obstacles_;
    std::vector<std::vector<Vector3>> uncarve_; // places of obstacles that went, to be given back
    bool recarveAll_ = false;                   // a new mesh holds none of the obstacles yet
    ModuleHook tick_;
    ModuleHook endOfFrame_;
    ModuleHook input_;
    bool loadPendingAtEnd_ = false;
    uint64_t generationAtEnd_ = 0;
    static inline bool alive_ = true;
};
