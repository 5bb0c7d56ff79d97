/*
 * Moves a pooled bullet by hand each fixed step and tests the stretch it just covered for a hit.
 * Enabling takes the heading and starting point from the transform, so the object must be placed
 * and turned before it is activated. A hit picks an impact pool by surface tag and deactivates the
 * object, which ends the flight.
 */
#include "game/player/Bullet.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "game/player/Pool.h"
#include "game/player/PoolInstanceManager.h"

void Bullet::OnEnable() {
    _velocityVector = GetTransform().Forward() * _bulletSpeed;
    // A reused bullet would otherwise test a segment starting where its previous flight stopped.
    _lastPosition = GetTransform().Position();
    if (!_lineRenderer) _lineRenderer = GetComponent<engine::LineRenderer>();
    setTrail(-0.1f);
}

void Bullet::OnDisable() { setTrail(-0.1f); }

void Bullet::setTrail(float z) {
    if (_lineRenderer) _lineRenderer->SetPosition(1, {0, 0, z});
}

void Bullet::FixedUpdate() {
    const float dt = Ctx().time->DeltaTime();
    GetTransform().SetPosition(GetTransform().Position() + _velocityVector * dt);
    _currentPosition = GetTransform().Position();

    // Casting over the whole step keeps a fast bullet from passing through thin colliders: at 100
    // units per second and a 0.02 s step it moves 2 units at a time.
    if (Ctx().physics && Ctx().physics->Linecast(_lastPosition, _currentPosition, _hitMask, _hit,
                                                 engine::QueryTriggers::Ignore)) {
        spawnImpact();
        GetGameObject().SetActive(false);
    }

    _lastPosition = _currentPosition;
    setTrail(-0.8f);
}

void Bullet::spawnImpact() {
    if (!_hit.gameObject) return;
    const engine::GameObject& surface = *_hit.gameObject;
    Pool* pool = nullptr;
    if (surface.CompareTag("Metal"))
        pool = PoolInstanceManager::GetPool(PoolType::MetalImpact);
    else if (surface.CompareTag("Wood") || surface.CompareTag("Ground"))
        pool = PoolInstanceManager::GetPool(PoolType::WoodImpact);
    if (pool) pool->firePoolEffect(_hit.point, _hit.normal);
}
