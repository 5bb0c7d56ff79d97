/*
 * Forwards a component's requests to its owner, the owner's world and the services in the context.
 * Routines and delayed calls are filed under the component's own pointer, which is how the stop,
 * cancel and query calls find them again. Nearly everything here goes through owner_, which is set
 * when the object attaches the component, so a constructor can't use it; Awake is the first place
 * that can.
 */
#include "engine/core/Component.h"

#include "engine/core/Context.h"
#include "engine/core/Invoker.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"

namespace engine {

// Holders of the shared token can outlive the component and read from it that the component is
// gone.
Component::~Component() { life_->alive = false; }

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

Context& Component::Ctx() const { return owner_->Ctx(); }

// The flag changes before the world is told, and setting the same value again tells it nothing.
void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    owner_->GetWorld().OnComponentEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && !destroyPending_ && owner_->ActiveInHierarchy(); }

// Only the owner's state counts, so a disabled component on an active object can still start a
// routine. A refused routine never runs, and the caller gets an empty handle.
RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!owner_->ActiveInHierarchy() || owner_->DestroyPending()) {
        Ctx().log->Warning("Coroutine couldn't be started because the game object '" + owner_->Name() +
                           "' is inactive!");
        return {};
    }
    return Ctx().routines->Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) { Ctx().routines->Stop(handle); }

void Component::StopAllCoroutines() { Ctx().routines->StopAll(this); }

void Component::Invoke(std::string name, float delaySeconds, std::function<void()> call) {
    Ctx().invoker->Add(this, std::move(name), delaySeconds, 0, std::move(call));
}

void Component::InvokeRepeating(std::string name, float delaySeconds, float repeatSeconds,
                                std::function<void()> call) {
    Ctx().invoker->Add(this, std::move(name), delaySeconds, repeatSeconds, std::move(call));
}

void Component::CancelInvoke() { Ctx().invoker->Cancel(this); }

void Component::CancelInvoke(std::string_view name) { Ctx().invoker->Cancel(this, name); }

bool Component::IsInvoking() const { return Ctx().invoker->IsPending(this); }

bool Component::IsInvoking(std::string_view name) const { return Ctx().invoker->IsPending(this, name); }

void Component::DontDestroyOnLoad() { owner_->GetWorld().MarkPersistent(*owner_); }

}  // namespace engine
