// Engine-internal: the current navigation mesh, the agents walking it, and the frame hooks that move the agents
// (Navigation phase) and drop the mesh when a scene that did not bake replaces the one that did.
#pragma once

#include "platform/core/EngineContext.h"
#include "platform/core/Math.h"
#include "platform/core/ModuleHook.h"
#include "platform/nav/NavMeshBuildSettings.h"

#include <cstdint>
#include <memory>
#include <vector>

class NavMeshAgent;
class NavMeshData;
class NavMeshObstacle;

class NavigationScene final : public EngineContext::Part {
public:
    static constexpr auto kStage = EngineContext::Stage::Facilities;
    static NavigationScene& Get() { return EngineContext::Get<NavigationScene>(); }
    // Made by the context; everything else reaches the one scene through Get().
    NavigationScene();
    ~NavigationScene() override;
    // No mesh, agents or obstacles; the generation moves on (agents compare it with the one they saw).
    void Reset() override;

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
};
