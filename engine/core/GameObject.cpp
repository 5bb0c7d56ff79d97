#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() { life_->alive = false; }

Context& GameObject::Ctx() const { return world_.Ctx(); }

void GameObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void GameObject::SetLayerRecursive(int layer) {
    SetLayer(layer);
    for (Transform* child : transform_.Children()) child->GetGameObject().SetLayerRecursive(layer);
}

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (!t->GetGameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_ || destroyed_) return;
    const bool was = ActiveInHierarchy();
    activeSelf_ = active;
    world_.OnActiveChanged(*this, was);
}

void GameObject::OnParentChanged(bool wasActiveInHierarchy) {
    if (!destroyed_) world_.OnActiveChanged(*this, wasActiveInHierarchy);
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    world_.OnComponentAdded(*this, c);
    return c;
}

}  // namespace engine
