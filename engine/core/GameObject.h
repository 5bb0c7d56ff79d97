#pragma once
// A scene object: name, tag, layer, active flag, transform and components.
// Objects are created and destroyed through the World; destruction is deferred to the
// end of the frame so that a traversal never sees the tree change under it.

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class Context;
class World;
// The per-step hooks a component type overrides (Component.h).
template <class T>
constexpr unsigned ComponentHooks();

class GameObject {
public:
    GameObject(World& world, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    // Identity.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    // Layers are 0 to 31; other values are clamped into that range.
    void SetLayer(int layer);
    // Sets the layer of this object and all its descendants.
    void SetLayerRecursive(int layer);

    // Active state: deactivating disables the components of this object and its children.
    bool ActiveSelf() const { return activeSelf_; }
    // Kept up to date as objects are switched and reparented, so reading it costs nothing.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    World& GetWorld() const { return world_; }
    Context& Ctx() const;

    // Components. AddComponent runs Awake and OnEnable at once when the object is active,
    // unless the world is building a scene or prefab, in which case they run when it ends.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Survives scene loads (applies to the root of the hierarchy).
    bool Persistent() const { return persistent_; }
    bool DestroyPending() const { return destroyPending_; }

    const std::shared_ptr<Life>& LifeToken() const { return life_; }

private:
    friend class World;
    friend class Component;
    friend class Transform;
    Component& Attach(std::unique_ptr<Component> component, unsigned hooks);
    void OnParentChanged(bool wasActiveInHierarchy);
    // Recomputes the cached active-in-hierarchy state of this object and its descendants.
    void RefreshActiveInHierarchy();

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool destroyPending_ = false;
    bool awakeDeferred_ = false;
    bool destroyed_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
};

inline const std::shared_ptr<Life>& Transform::LifeToken() const { return owner_.LifeToken(); }

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...), ComponentHooks<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.Children())
        if (auto* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (auto* c = t->GetGameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !ActiveInHierarchy()) return out;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.Children())
        for (auto* t : child->GetGameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

}  // namespace engine
