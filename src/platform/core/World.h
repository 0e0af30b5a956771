// Engine-internal: the loaded scenes, the component registry and the lifecycle steps that walk them.
#pragma once

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class World final : public EngineContext::Part {
public:
    static constexpr auto kStage = EngineContext::Stage::Objects;
    static World& Get() { return EngineContext::Get<World>(); }
    // Made by the context; everything else reaches the one world through Get().
    World();

    Scene& activeScene() { return *active_; }
    Scene& survivors() { return survivors_; }
    Scene* building() const { return building_; }
    void SetBuilding(Scene* s) { building_ = s; }
    bool IsBuilding(const GameObject& go) const { return building_ && go.scene_ == building_; }

    // Components in creation order; destroyed entries are null until compacted.
    std::vector<Component*>& components() { return components_; }
    // Moves on every Register, Unregister and Reset (and never comes back to an earlier value).
    uint64_t componentSetVersion() const { return componentSetVersion_; }
    void Register(Component& c);
    void Unregister(Component& c);
    void Compact();
    // Registry slots of the components that may have an Update (with `late`, a LateUpdate), in creation order:
    // every slot registered so far is in, until the frame finds the slot empty or the component's type without
    // the callback and drops it. Compact (which moves slots) starts both lists over.
    std::vector<size_t>& callSlots(bool late);
    // Moves whenever Compact moved slots (or Reset cleared them).
    uint64_t compactions() const { return compactions_; }

    // Creation steps (Awake, OnEnable) for every active component of the tree, parent first.
    void RunCreationSteps(GameObject& root);
    void RunStarts();
    void Activate(Component& c);   // Awake if needed, then OnEnable
    void Deactivate(Component& c); // OnDisable

    void QueueDestroy(GameObject& go);
    void QueueDestroy(Component& c);
    void ProcessDestroyQueue();
    void DestroyNow(GameObject& go);
    void DestroyAllIn(Scene& scene);

    void MoveToSurvivors(GameObject& go);
    void AddRoot(Scene& scene, std::unique_ptr<GameObject> go);
    std::unique_ptr<GameObject> DetachFromParent(GameObject& go);

    // Scene registry and loading.
    std::map<std::string, SceneManager::Builder> builders;
    std::vector<std::string> order;
    void RequestLoad(const std::string& name, std::shared_ptr<AsyncOperation> async);
    bool loadPending() const { return !pendingScene_.empty(); }
    // True when the pending load replaced the active scene now.
    bool AdvanceLoad();
    // False (and an error logged) when no scene of that name is registered.
    bool LoadNow(const std::string& name);

    // Every object destroyed (survivors too), the scene registry cleared; the component set version moves on.
    void Reset() override;

private:
    std::unique_ptr<Scene> active_;
    Scene survivors_{"DontDestroyOnLoad"};
    Scene* building_ = nullptr;
    std::vector<Component*> components_;
    size_t nullCount_ = 0;
    struct CallSlots {
        std::vector<size_t> slots;
        size_t upTo = 0; // registry slots below this were looked at
    };
    CallSlots updates_, lateUpdates_;
    uint64_t compactions_ = 0;
    void ForgetCallSlots();
    uint64_t componentSetVersion_ = 1;
    std::vector<Component*> pendingStart_;
    bool startsDue_ = true; // a component was registered or activated since RunStarts last looked
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::string pendingScene_;
    std::shared_ptr<AsyncOperation> pendingAsync_;
    int64_t requestFrame_ = -1;
    friend class Engine;
};
