// A scene object: name, tag, layer, transform, active flags, children and components.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Noted.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Scene;

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    Noted<int> layer{0}; // a change reaches the physics world

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool isDestroyed() const { return destroyed_; }
    // Moves whenever an object changes place in the tree or turns active or inactive in it, a component is enabled
    // or disabled, or an object or a component is marked for destruction (never back to an earlier value): with
    // the component set's version, what tells a view kept of the active components that it must look again.
    static uint64_t treeVersion() { return treeVersion_; }

    template <class T> T& AddComponent() {
        auto c = std::make_unique<T>();
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    // Depth first, this object first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    Component* GetComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    GameObject* parent() const { return parent_; }
    void SetParent(GameObject* newParent, bool worldPositionStays = false);
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject& GetChild(int index) const;
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* FindChild(std::string_view childName) const; // direct children only
    Scene* scene() const { return scene_; }

    // The activation of traced objects (panels, buttons) goes to the headless trace.
    void SetTraced(bool traced) { traced_ = traced; }
    bool traced() const { return traced_; }
    bool survivesSceneChanges() const { return dontDestroy_; }

    // A new object in the scene being built, or else in the active scene.
    static GameObject& Create(std::string name, GameObject* parent = nullptr);
    // The first active object of that name (depth first, creation order), or nullptr.
    static GameObject* Find(std::string_view name);

    void Attach(std::unique_ptr<Component> c);

private:
    friend class World;
    friend class Scene;
    friend class Component;
    friend GameObject& Instantiate(const GameObject& original, GameObject* parent);
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }
    void UpdateActiveInHierarchy(bool parentActive);
    void UpdateActiveInHierarchyQuiet(bool parentActive);

    Transform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool traced_ = false;
    bool dontDestroy_ = false;
    bool destroyed_ = false;
    static inline uint64_t treeVersion_ = 1;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T> T* Component::GetComponent() const {
    return gameObject().GetComponent<T>();
}

// Copies a template: its components (by their copy constructors) and children; the copy's creation steps run.
GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
// Applied at the end of the frame; callbacks stop at once.
void Destroy(GameObject& object);
void Destroy(Component& component);
void DontDestroyOnLoad(GameObject& object);
