/*
 * Keeps the registry of live components, sends them their lifecycle callbacks, delays destruction
 * and swaps scenes. A component enters through Register, is woken and enabled by Activate, and
 * gets its Start in RunStarts once it is ready. Destruction has two steps: QueueDestroy flags
 * things at once, and ProcessDestroyQueue later runs the teardown callbacks and frees them.
 * Registry slots are nulled first and closed up by Compact, so slot numbers hold between
 * compactions. A scene load runs through all of this: RequestLoad notes the name, AdvanceLoad
 * waits, and LoadNow tears down the old scene before building the new one.
 */
#include "platform/core/World.h"

#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/Tween.h"

#include <algorithm>

World::World() : active_(std::make_unique<Scene>("")) {}

// The slot number is kept in the component, so Unregister can clear its entry without searching
// the registry.
void World::Register(Component& c) {
    c.registryIndex_ = components_.size();
    components_.push_back(&c);
    ++componentSetVersion_;
    pendingStart_.push_back(&c);
    startsDue_ = true;
}

// The slot is nulled, not erased, so the other components keep their numbers while someone walks
// the registry. A second call finds the index at its largest value, beyond the end, and leaves the
// counts alone.
void World::Unregister(Component& c) {
    if (c.registryIndex_ < components_.size() && components_[c.registryIndex_] == &c) {
        components_[c.registryIndex_] = nullptr;
        ++nullCount_;
        ++componentSetVersion_;
    }
    c.registryIndex_ = static_cast<size_t>(-1);
    auto it = std::find(pendingStart_.begin(), pendingStart_.end(), &c);
    if (it != pendingStart_.end()) *it = nullptr;
}

// Closes the gaps in place, keeping creation order: [A, null, B] becomes [A, B] and B's index goes
// from 2 to 1. The component set version stays, since the same components are registered;
// compactions() tells that slots moved.
void World::Compact() {
    if (nullCount_ == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < components_.size(); ++r) {
        if (!components_[r]) continue;
        components_[w] = components_[r];
        components_[w]->registryIndex_ = w;
        ++w;
    }
    components_.resize(w);
    nullCount_ = 0;
    ForgetCallSlots();
    pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), nullptr), pendingStart_.end());
}

// Assigning fresh lists also puts upTo back to 0, so the next callSlots scans the registry from
// the start.
void World::ForgetCallSlots() {
    updates_ = {};
    lateUpdates_ = {};
    ++compactions_;
}

namespace {
// False only when the component's class is the one its type entry was made for and declares no such callback (a
// subclass without an entry of its own may add one).
bool MayCall(const Component& c, bool late) {
    const TypeInfo& type = c.GetType();
    if (!type.madeFor || typeid(c) != *type.madeFor) return true;
    return late ? type.hasLateUpdate : type.hasUpdate;
}
} // namespace

std::vector<size_t>& World::callSlots(bool late) {
    CallSlots& s = late ? lateUpdates_ : updates_;
    // The scan resumes where the last call stopped: with 5 slots seen and 2 registered since, it
    // looks at slots 5 and 6. A slot passed while null needs no second look, because Register only
    // appends.
    for (; s.upTo < components_.size(); ++s.upTo)
        if (const Component* c = components_[s.upTo]; c && MayCall(*c, late)) s.slots.push_back(s.upTo);
    return s.slots;
}

// Each flag is set before its callback, so a callback that leads back here does not run twice.
void World::Activate(Component& c) {
    if (c.destroyed_) return;
    startsDue_ = true;
    if (!c.awoken_) {
        c.awoken_ = true;
        SafeCall(c, "Awake", [&] { c.Awake(); });
    }
    // Tested after Awake, which may have disabled or destroyed the component or switched its
    // object off.
    if (c.enabled_ && !c.destroyed_ && !c.enableSent_ && c.go_ && c.go_->activeInHierarchy()) {
        c.enableSent_ = true;
        SafeCall(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

// Pairs each OnDisable with an earlier OnEnable. The destroyed flag is not looked at, because
// teardown comes through here after it is set.
void World::Deactivate(Component& c) {
    if (!c.enableSent_) return;
    c.enableSent_ = false;
    SafeCall(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::RunCreationSteps(GameObject& root) {
    if (!root.activeInHierarchy() || root.destroyed_) return;
    // By index, with the size read again each round: an Awake may add components to this object
    // and so move the vector's storage.
    for (size_t i = 0; i < root.components_.size(); ++i) {
        Component& c = *root.components_[i];
        if (!c.awoken_) Activate(c);
    }
    // A snapshot: an Awake may move objects (DontDestroyOnLoad) or add children.
    std::vector<Ref<GameObject>> children;
    children.reserve(root.children_.size());
    for (auto& ch : root.children_) children.emplace_back(*ch);
    // A child freed meanwhile leaves its Ref empty. One that is only queued for destruction is
    // still there, and the call turns it away by its flag.
    for (auto& ch : children)
        if (ch) RunCreationSteps(*ch);
}

void World::RunStarts() {
    // A waiting component becomes ready only through Register or Activate: until one of them runs again, the
    // components still waiting (inactive, disabled) need no second look.
    if (!startsDue_) return;
    // Cleared before the passes, so that a Register or Activate from inside a Start sets it again
    // for the next call.
    startsDue_ = false;
    // Components that become ready while others start (added in Start) start in the same pass.
    for (int pass = 0; pass < 8; ++pass) {
        bool any = false;
        std::vector<Component*> batch;
        // With the list swapped out, components registered by a Start go into the emptied
        // pendingStart_ and not into the vector being walked.
        batch.swap(pendingStart_);
        std::vector<Component*> keep;
        for (size_t i = 0; i < batch.size(); ++i) {
            Component* c = batch[i];
            if (!c || c->destroyed_ || c->started_) continue;
            if (!c->awoken_ || !c->isActiveAndEnabled()) {
                keep.push_back(c);
                continue;
            }
            c->started_ = true;
            any = true;
            SafeCall(*c, "Start", [&] { c->Start(); });
        }
        // Entries registered while starting were appended to pendingStart_.
        keep.insert(keep.end(), pendingStart_.begin(), pendingStart_.end());
        // Those still waiting come before the newly registered ones, which keeps the order of
        // registration. If a Start adds a component in the eighth pass, it waits here for the next
        // call, with startsDue_ set.
        pendingStart_.swap(keep);
        if (!any) break;
    }
}

// The whole subtree is flagged at once, but only its top is queued, since DestroyNow goes through
// the children itself. Memory is freed in ProcessDestroyQueue, so pointers held by the running
// callback stay usable until then.
void World::QueueDestroy(GameObject& go) {
    if (go.destroyed_) return;
    ++GameObject::treeVersion_; // those who list the tree see it gone at once
    std::function<void(GameObject&)> mark = [&](GameObject& g) {
        g.destroyed_ = true;
        for (auto& c : g.components_) c->destroyed_ = true;
        for (auto& ch : g.children_) mark(*ch);
    };
    mark(go);
    destroyObjects_.emplace_back(go);
}

void World::QueueDestroy(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    ++GameObject::treeVersion_;
    destroyComponents_.emplace_back(c);
}

// Hands ownership to the caller, who frees the object or puts it elsewhere. The list is found
// through parent_, or scene_ for a root, so these must still name the current holder. Null when
// neither is set or the list lacks the object.
std::unique_ptr<GameObject> World::DetachFromParent(GameObject& go) {
    ++GameObject::treeVersion_;
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (go.parent_) {
        list = &go.parent_->children_;
    } else if (go.scene_) {
        list = &go.scene_->roots_;
    }
    if (!list) return nullptr;
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (it->get() == &go) {
            auto owned = std::move(*it);
            list->erase(it);
            return owned;
        }
    }
    return nullptr;
}

// Children go before their parent, and all components of an object get OnDisable before the first
// gets OnDestroy. Nothing is freed here: the caller still has to detach the object and drop it.
void World::DestroyNow(GameObject& go) {
    // Teardown callbacks run even though the destroy flag stops every other callback.
    for (size_t i = 0; i < go.children_.size(); ++i) DestroyNow(*go.children_[i]);
    for (auto& c : go.components_) Deactivate(*c);
    for (auto& c : go.components_) {
        if (c->awoken_) SafeCall(*c, "OnDestroy", [&] { c->OnDestroy(); });
        c->destroyed_ = true;
        Unregister(*c);
    }
    go.destroyed_ = true;
    go.ReleaseAnchor();
    for (auto& c : go.components_) c->ReleaseAnchor();
}

void World::ProcessDestroyQueue() {
    // Teardown callbacks may queue more, which the next round takes. The bound of 16 rounds stops
    // callbacks that keep queuing from hanging the frame; what is left waits for the next call.
    for (int guard = 0; guard < 16 && (!destroyComponents_.empty() || !destroyObjects_.empty()); ++guard) {
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c || !c->go_) continue;
            GameObject& go = *c->go_;
            Deactivate(*c);
            if (c->awoken_) SafeCall(*c, "OnDestroy", [&] { c->OnDestroy(); });
            Unregister(*c);
            c->ReleaseAnchor();
            auto& list = go.components_;
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (it->get() == c) {
                    list.erase(it);
                    break;
                }
            }
        }
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& ref : objs) {
            GameObject* go = ref.get();
            if (!go) continue;
            DestroyNow(*go);
            auto owned = DetachFromParent(*go);
            owned.reset();
        }
    }
}

void World::DestroyAllIn(Scene& scene) {
    // The list is read afresh each time, so roots added by an OnDestroy go too. The loop ends only
    // if a root's scene_ names the scene whose list holds it, as AddRoot and MoveToSurvivors
    // ensure.
    while (!scene.roots_.empty()) {
        GameObject& go = *scene.roots_.back();
        DestroyNow(go);
        auto owned = DetachFromParent(go);
        owned.reset();
    }
}

void World::MoveToSurvivors(GameObject& goIn) {
    GameObject* root = &goIn;
    while (root->parent_) root = root->parent_;
    std::function<void(GameObject&)> mark = [&](GameObject& g) {
        g.dontDestroy_ = true;
        g.scene_ = &survivors_;
        for (auto& ch : g.children_) mark(*ch);
    };
    if (root->scene_ == &survivors_) {
        mark(*root);
        return;
    }
    // Detach first: it finds the old list through scene_, which mark overwrites.
    auto owned = DetachFromParent(*root);
    mark(*root);
    if (owned) survivors_.roots_.push_back(std::move(owned));
}

void World::AddRoot(Scene& scene, std::unique_ptr<GameObject> go) {
    go->scene_ = &scene;
    scene.roots_.push_back(std::move(go));
}

// Only notes the request; the swap happens in AdvanceLoad. The first pending request wins over
// later ones.
void World::RequestLoad(const std::string& name, std::shared_ptr<AsyncOperation> async) {
    if (!builders.count(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        if (async) async->done_ = false;
        return;
    }
    if (!pendingScene_.empty()) {
        Log::Warning("Scene load of '" + name + "' ignored: a load of '" + pendingScene_ + "' is already pending");
        return;
    }
    pendingScene_ = name;
    pendingAsync_ = std::move(async);
    requestFrame_ = Time::frameCount();
}

bool World::AdvanceLoad() {
    if (pendingScene_.empty()) return false;
    if (pendingAsync_) {
        // Background load: the progress rises over a few frames, then the scene swaps.
        if (pendingAsync_->progress_ < 0.9f - 1e-6f) {
            pendingAsync_->progress_ = std::min(0.9f, pendingAsync_->progress_ + 0.3f);
            return false;
        }
    }
    std::string name = pendingScene_;
    auto async = pendingAsync_;
    // Cleared before loading, so a load requested by the new scene's builder or Awake is accepted
    // and not refused as a second one.
    pendingScene_.clear();
    pendingAsync_.reset();
    bool loaded = LoadNow(name);
    if (async) {
        async->progress_ = 1.0f;
        async->done_ = true;
    }
    return loaded;
}

bool World::LoadNow(const std::string& name) {
    auto it = builders.find(name);
    if (it == builders.end()) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return false;
    }
    ProcessDestroyQueue();
    // The old scene's objects are gone (their Refs empty) before any object of the new one exists.
    DestroyAllIn(*active_);
    // OnDestroy callbacks of the old scene may have queued further objects, survivors among them.
    ProcessDestroyQueue();
    Compact();
    active_ = std::make_unique<Scene>(name);
    building_ = active_.get();
    // After a std::exception the objects built so far stay, get their creation steps below, and
    // the load still counts as done.
    try {
        it->second(*active_);
    } catch (const std::exception& e) {
        Log::Error("Scene '" + name + "' builder failed: " + e.what());
    }
    building_ = nullptr;
    Trace::Emit("scene", {{"name", name}});
    std::vector<Ref<GameObject>> roots;
    roots.reserve(active_->roots_.size());
    for (auto& r : active_->roots_) roots.emplace_back(*r);
    for (auto& r : roots)
        if (r) RunCreationSteps(*r);
    ProcessDestroyQueue();
    return true;
}

void World::Reset() {
    building_ = nullptr;
    DestroyAllIn(*active_);
    // Both scenes are torn down while the registry is intact, because Unregister works on its
    // slots. The queues are cleared afterwards, as the callbacks may have added to them.
    DestroyAllIn(survivors_);
    destroyObjects_.clear();
    destroyComponents_.clear();
    components_.clear();
    ForgetCallSlots();
    ++componentSetVersion_;
    pendingStart_.clear();
    startsDue_ = true;
    nullCount_ = 0;
    pendingScene_.clear();
    pendingAsync_.reset();
    requestFrame_ = -1;
    active_ = std::make_unique<Scene>("");
    builders.clear();
    order.clear();
}
