/*
 * Keeps each object's cached active state in step with its own flag and its parent's, and reports
 * changes to the world. Switching and reparenting both refresh the cache down the tree first, then
 * pass the world the earlier state to compare with.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() { life_->alive = false; }

Context& GameObject::Ctx() const { return world_.Ctx(); }

// Layer 40 becomes 31 and -1 becomes 0.
void GameObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void GameObject::SetLayerRecursive(int layer) {
    SetLayer(layer);
    for (Transform* child : transform_.Children()) child->GetGameObject().SetLayerRecursive(layer);
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_.Parent();
    // Reads the parent's cached value, so the parent must be refreshed first; the recursion runs
    // from the top down for that reason.
    const bool now = activeSelf_ && (!parent || parent->GetGameObject().activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // descendants already agree
    activeInHierarchy_ = now;
    for (Transform* child : transform_.Children()) child->GetGameObject().RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_ || destroyed_) return;
    const bool was = ActiveInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    world_.OnActiveChanged(*this, was);
}

void GameObject::OnParentChanged(bool wasActiveInHierarchy) {
    world_.OnParentChanged();
    RefreshActiveInHierarchy();
    // A destroyed object still updates its cache but is no longer reported.
    if (!destroyed_) world_.OnActiveChanged(*this, wasActiveInHierarchy);
}

Component& GameObject::Attach(std::unique_ptr<Component> component, unsigned hooks) {
    Component& c = *component;
    c.owner_ = this;
    c.hooks_ = hooks;
    components_.push_back(std::move(component));
    // Comes last because it may run Awake, which needs the owner. Awake may also add components
    // and regrow the vector; the reference holds, as the vector stores only pointers.
    world_.OnComponentAdded(*this, c);
    return c;
}

}  // namespace engine
