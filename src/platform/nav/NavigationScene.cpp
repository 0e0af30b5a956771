#include "platform/nav/NavigationScene.h"

#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshData.h"

#include <algorithm>

NavigationScene &NavigationScene::Get() {
    static NavigationScene scene;
    return scene;
}

NavigationScene::NavigationScene()
    : tick_(EnginePhase::Navigation, [] { NavigationScene::Get().Tick(); }),
      endOfFrame_(EnginePhase::EndOfFrame,
                  [] {
                      auto &n = NavigationScene::Get();
                      n.loadPendingAtEnd_ = SceneManager::loadPending();
                      n.generationAtEnd_ = n.generation_;
                  }),
      input_(EnginePhase::Input, [] {
          auto &n = NavigationScene::Get();
          // A scene replaced the one the mesh was baked for, and its builder did not bake: the mesh is stale.
          if (n.loadPendingAtEnd_ && !SceneManager::loadPending() && n.generation_ == n.generationAtEnd_ && n.mesh_)
              n.SetMesh(nullptr, n.settings_, 0.0);
          n.loadPendingAtEnd_ = false;
      }) {}

NavigationScene::~NavigationScene() {
    alive_ = false;
}

void NavigationScene::EnsureHooks() {
    tick_.Ensure();
    endOfFrame_.Ensure();
    input_.Ensure();
}

void NavigationScene::Add(NavMeshAgent &a) {
    if (std::find(agents_.begin(), agents_.end(), &a) != agents_.end())
        return;
    agents_.push_back(&a);
    EnsureHooks();
}

void NavigationScene::Remove(NavMeshAgent &a) {
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &a), agents_.end());
}

void NavigationScene::Tick() {
    float dt = Time::deltaTime();
    // Agents only move themselves here; none is added or removed while this runs.
    for (size_t i = 0; i < agents_.size(); ++i)
        agents_[i]->Step(dt);
}

void NavigationScene::SetMesh(std::unique_ptr<NavMeshData> mesh, const NavMeshBuildSettings &settings, double ms) {
    mesh_ = std::move(mesh);
    settings_ = settings;
    lastBakeMs_ = ms;
    ++generation_;
    EnsureHooks();
}
