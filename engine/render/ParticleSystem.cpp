#include "engine/render/ParticleSystem.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

void ParticleSystem::OnEnable() {
    // Pooled effects are re-activated for every use, so "on awake" means every enable.
    if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() { playing_ = false; }

void ParticleSystem::PlaySelf() {
    playing_ = true;
    time_ = 0;
    ++playCount_;
}

void ParticleSystem::Play(bool withChildren) {
    if (!withChildren) {
        if (IsActiveAndEnabled()) PlaySelf();
        return;
    }
    // Includes this object's own systems; inactive ones stay silent.
    for (ParticleSystem* p : GetGameObject().GetComponentsInChildren<ParticleSystem>()) p->PlaySelf();
}

void ParticleSystem::Stop(bool withChildren) {
    if (!withChildren) {
        playing_ = false;
        return;
    }
    for (ParticleSystem* p : GetGameObject().GetComponentsInChildren<ParticleSystem>(true))
        p->playing_ = false;
}

void ParticleSystem::Update() {
    if (!playing_) return;
    time_ += Ctx().time->DeltaTime();
    if (!loop && time_ >= duration) playing_ = false;
}

}  // namespace engine
