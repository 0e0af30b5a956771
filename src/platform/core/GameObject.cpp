/*
 * Builds, links, switches and copies the object tree, in which each object owns its children and
 * components and a scene owns the roots. An object's effective active state is its own flag
 * combined with its parent's, and it is pushed down the tree whenever either changes. While a
 * scene is being built, attaching and switching run no activation steps; Instantiate relies on
 * this to finish a whole copy before its creation steps run. Calls here go through the World
 * singleton, which registers components, hands over ownership of detached objects and queues
 * destruction.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Trace.h"
#include "platform/core/World.h"

#include <functional>

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this) {}

GameObject::~GameObject() {
    // Children and components go first; their anchors are released as they are destroyed.
    for (auto& c : components_) {
        // Done while the component still exists, because the registry holds plain pointers.
        World::Get().Unregister(*c);
    }
    children_.clear();
    components_.clear();
}

// The owner link and the registration come before activation, so code run by Activate finds its
// object set. During a build, or on a destroyed object, the component is only stored and
// registered.
void GameObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.go_ = this;
    components_.push_back(std::move(c));
    World& w = World::Get();
    w.Register(ref);
    if (w.IsBuilding(*this) || destroyed_) return;
    if (activeInHierarchy_) w.Activate(ref);
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (!c->destroyed_ && c->GetType().name == typeName) return c.get();
    return nullptr;
}

GameObject& GameObject::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size()))
        throw std::out_of_range("GetChild(" + std::to_string(index) + ") on '" + name + "' with " +
                                std::to_string(children_.size()) + " children");
    return *children_[static_cast<size_t>(index)];
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (auto& ch : children_)
        if (ch->name == childName) return ch.get();
    return nullptr;
}

// Under an inactive parent only the own flag changes: true combined with a parent's false is still
// false, so no callback runs until the parent turns active.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// Stops at the first object whose combined state stays the same, since nothing below it can change
// either. A child with its own flag off is therefore left alone when its parent turns on.
void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    ++treeVersion_;
    World& w = World::Get();
    bool quiet = w.IsBuilding(*this) || destroyed_;
    if (!quiet && traced_) Trace::Emit("active", {{"object", name}, {"active", now}});
    if (!quiet) {
        // A callback may flip the object back (SetActive inside OnDisable); that nested change has then done the
        // rest of the components and the children, so this one stops.
        for (size_t i = 0; i < components_.size() && activeInHierarchy_ == now; ++i) {
            if (now) {
                w.Activate(*components_[i]);
            } else {
                w.Deactivate(*components_[i]);
            }
        }
        // Checked again after the callbacks: if one of them turned the object back on, its
        // scheduled work is kept.
        if (!now && !activeInHierarchy_) Scheduler::StopOnObject(*this);
    }
    // Passes the member rather than `now`, so after a nested flip the children get the current
    // state. Indexing stays valid if a callback adds children.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(activeInHierarchy_);
}

// Sets the flags of the whole subtree without callbacks or trace, and without the early stop, as
// flags deeper down may be stale even where this one is right.
void GameObject::UpdateActiveInHierarchyQuiet(bool parentActive) {
    activeInHierarchy_ = activeSelf_ && parentActive;
    ++treeVersion_;
    for (auto& ch : children_) ch->UpdateActiveInHierarchyQuiet(activeInHierarchy_);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Starts at the new parent itself, so parenting an object to itself is refused too. A loop
    // would leave objects owning each other.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            Log::Error("SetParent: '" + name + "' cannot become a child of its own descendant");
            return;
        }
    // Read before detaching, while the old parent chain still gives the world pose.
    Vector3 worldPos = transform_.position();
    Quaternion worldRot = transform_.rotation();
    World& w = World::Get();
    auto owned = w.DetachFromParent(*this);
    if (!owned) return;
    parent_ = newParent;
    if (newParent) {
        scene_ = newParent->scene_;
        std::function<void(GameObject&)> setScene = [&](GameObject& g) {
            g.scene_ = scene_;
            g.dontDestroy_ = newParent->dontDestroy_;
            for (auto& ch : g.children_) setScene(*ch);
        };
        setScene(*this);
        newParent->children_.push_back(std::move(owned));
    } else {
        Scene& target = dontDestroy_ ? w.survivors() : w.activeScene();
        w.AddRoot(target, std::move(owned));
    }
    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
    }
    // A new parent moves it in the world even when its local values stay.
    transform_.NoteMoved();
    // Comes last, so activation callbacks see the new parent, scene and position.
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

GameObject& GameObject::Create(std::string name, GameObject* parent) {
    World& w = World::Get();
    auto go = std::make_unique<GameObject>(std::move(name));
    GameObject& ref = *go;
    if (parent) {
        go->parent_ = parent;
        go->scene_ = parent->scene_;
        go->dontDestroy_ = parent->dontDestroy_;
        // Copied directly, without activation steps: the new object has no components yet.
        go->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(go));
    } else {
        Scene& scene = w.building() ? *w.building() : w.activeScene();
        w.AddRoot(scene, std::move(go));
    }
    return ref;
}

// Depth first, parent before children. An inactive or destroyed object hides its whole subtree
// from the search.
static GameObject* FindIn(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view name) {
    for (auto& go : list) {
        if (!go->activeInHierarchy() || go->isDestroyed()) continue;
        if (go->name == name) return go.get();
        if (auto* f = FindIn(go->children(), name)) return f;
    }
    return nullptr;
}

GameObject* GameObject::Find(std::string_view name) {
    World& w = World::Get();
    if (auto* f = FindIn(w.activeScene().roots(), name)) return f;
    return FindIn(w.survivors().roots(), name);
}

static void CloneInto(const GameObject& src, GameObject& dst) {
    dst.tag = src.tag;
    dst.layer = src.layer;
    dst.SetTraced(src.traced());
    dst.transform().localPosition = src.transform().localPosition;
    dst.transform().localRotation = src.transform().localRotation;
    dst.transform().localScale = src.transform().localScale;
    for (auto& c : src.components()) {
        if (c->isDestroyed()) continue;
        // A component whose CloneComponent gives null is left out of the copy.
        if (auto copy = c->CloneComponent()) dst.Attach(std::move(copy));
    }
    for (auto& ch : src.children()) {
        GameObject& child = GameObject::Create(ch->name, &dst);
        child.SetActive(ch->activeSelf());
        CloneInto(*ch, child);
    }
}

// The copy grows in its own staging scene and is linked to `parent` only once complete, so cloning
// an object under itself does not walk into the copy being made.
GameObject& Instantiate(const GameObject& original, GameObject* parent) {
    World& w = World::Get();
    // Build the whole copy quietly, then run its creation steps as a scene load would.
    Scene staging("(instantiate)");
    GameObject& copy = [&]() -> GameObject& {
        auto go = std::make_unique<GameObject>(original.name + "(Clone)");
        GameObject& ref = *go;
        w.AddRoot(staging, std::move(go));
        return ref;
    }();
    Scene* savedBuilding = w.building();
    // Puts the building scene back even if cloning throws; otherwise the World would keep a
    // pointer to the local staging scene.
    struct Restore {
        World& w;
        Scene* saved;
        ~Restore() { w.SetBuilding(saved); }
    } restore{w, savedBuilding};
    w.SetBuilding(&staging);
    copy.SetActive(original.activeSelf());
    CloneInto(original, copy);
    w.SetBuilding(savedBuilding);
    auto owned = w.DetachFromParent(copy);
    copy.scene_ = nullptr;
    if (parent) {
        owned->parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        Scene& scene = savedBuilding ? *savedBuilding : w.activeScene();
        w.AddRoot(scene, std::move(owned));
    }
    std::function<void(GameObject&)> setScene = [&](GameObject& g) {
        g.scene_ = parent ? parent->scene_ : (savedBuilding ? savedBuilding : &w.activeScene());
        g.dontDestroy_ = parent ? parent->dontDestroy_ : false;
        for (auto& ch : g.children_) setScene(*ch);
    };
    setScene(copy);
    // The copy was built as a root, so its flags ignored the real parent. Under an inactive
    // parent, an object with its own flag on now becomes inactive, before the creation steps look
    // at it.
    copy.UpdateActiveInHierarchyQuiet(parent ? parent->activeInHierarchy_ : true);
    if (!w.IsBuilding(copy)) w.RunCreationSteps(copy);
    return copy;
}

// Only queues: Engine::Step works through the queue after the EndOfFrame hooks, so references held
// during the frame's callbacks do not dangle at once.
void Destroy(GameObject& object) {
    World::Get().QueueDestroy(object);
}

void Destroy(Component& component) {
    World::Get().QueueDestroy(component);
}

void DontDestroyOnLoad(GameObject& object) {
    World::Get().MoveToSurvivors(object);
}
