#pragma once
// Base of every behaviour attached to a GameObject. The engine calls the hooks in the order
// the frame contract gives (see Engine.h); a component overrides only the hooks it needs.

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// The per-step hooks a component type overrides, worked out from its type when it is added, so
// the frame passes and the contact callbacks skip components that would do nothing.
enum ComponentHook : unsigned {
    kHookFixedUpdate = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookTrigger = 1u << 3,    // any of enter, stay, exit
    kHookCollision = 1u << 4,  // collision enter
    kHookAll = ~0u,
};

class Collider;
struct Collision;
class Context;
class GameObject;
class Transform;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Contacts, delivered after the physics step to the components of both objects.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    // Animator callbacks: the IK pass of a layer, and an animation event by its function name.
    virtual void OnAnimatorIK(int /*layerIndex*/) {}
    virtual void OnAnimationEvent(std::string_view /*function*/) {}

    // Owner and services.
    GameObject& GetGameObject() const { return *owner_; }
    Transform& GetTransform() const;
    Context& Ctx() const;

    // Enabled state; hooks run only while enabled and the object is active in the hierarchy.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool Started() const { return started_; }

    // Sibling and hierarchy lookups.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Resumable routines; they stop when the object is deactivated or destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Named delayed calls in scaled time; they keep running while this component is disabled.
    void Invoke(std::string name, float delaySeconds, std::function<void()> call);
    void InvokeRepeating(std::string name, float delaySeconds, float repeatSeconds,
                         std::function<void()> call);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view name) const;

    // Keeps the owner's root object alive across scene loads.
    void DontDestroyOnLoad();

    const std::shared_ptr<Life>& LifeToken() const { return life_; }
    // Which of the per-step hooks this component's type overrides (all, when unknown).
    unsigned Hooks() const { return hooks_; }

private:
    friend class World;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroyPending_ = false;
    long long bornFrame_ = -2;  // added after this frame's start pass: first hooks next frame
    unsigned hooks_ = kHookAll;
    std::uint64_t order_ = 0;     // when it was added, among all components: the passes' order
    bool awaitingStart_ = false;  // in the world's list of components to start
};

// A hook taken as `&T::Hook` names Component's own when T (and every class between) leaves it
// alone, and the overriding class's otherwise.
template <class T>
constexpr unsigned ComponentHooks() {
    unsigned hooks = 0;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) hooks |= kHookFixedUpdate;
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kHookUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= kHookLateUpdate;
    if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)> ||
        !std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)> ||
        !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>)
        hooks |= kHookTrigger;
    if (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>)
        hooks |= kHookCollision;
    return hooks;
}

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
