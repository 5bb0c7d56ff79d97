/*
 * Turns a contact with the view cone into a one-time response by the car. Start looks up the
 * player's transform and the car's mover; enter and stay contacts then share one handler, which
 * stops the car's moving parts and calls setGuards. The sighted flag set at the end turns away all
 * later contacts.
 */
#include "game/security/PoliceCar.h"

#include "engine/anim/Animator.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/TweenRotation.h"
#include "game/level/Gamemanager.h"
#include "game/security/Enemy.h"
#include "game/security/PlayerLink.h"
#include "game/security/WaypointMover.h"

void PoliceCar::Start() {
    _playerTransform = Gamemanager::_playerTransform.Get();
    // The tag search is a fallback for when the manager has no player transform to give.
    if (!_playerTransform) {
        if (engine::GameObject* player = Ctx().world->FindWithTag("Player"))
            _playerTransform = &player->GetTransform();
    }
    _localMovementReference = GetComponent<WaypointMover>();
}

void PoliceCar::OnTriggerStay(engine::Collider& other) { OnTriggerEnter(other); }

bool PoliceCar::seesPlayer() {
    constexpr float kEyeHeight = 1.2f;
    const engine::Vec3 eye =
        _sightOrigin ? _sightOrigin->Position() : GetTransform().Position() + engine::Vec3{0, kEyeHeight, 0};
    return playerlink::PlayerVisibleFrom(Ctx(), eye, _sightMask);
}

void PoliceCar::OnTriggerEnter(engine::Collider& other) {
    // The line test comes last, so it is cast only for the player's body and only until the first
    // sighting.
    if (_localEnemySighted || !playerlink::IsPlayerBody(other) || !seesPlayer()) return;
    if (_canTriggerAlarm) {
        if (Gamemanager* manager = Gamemanager::_gameManagerInstance.Get()) manager->setAlarm(false);
    }
    if (_localAnimationComponent) _localAnimationComponent->SetEnabled(false);
    if (_localRenderer) _localRenderer->color = _enemySightedColor;
    if (_localTweenReference) _localTweenReference->SetEnabled(false);
    if (_localMovementReference) _localMovementReference->Stop();
    setGuards();
    _localEnemySighted = true;
}

void PoliceCar::setGuards() {
    engine::Transform* point = nullptr;
    if (_playerTransform) {
        const engine::Vec3 player = _playerTransform->Position();
        // Not read until a point is chosen, so its 0 cannot win. Distances 4, 3 and 3 select the
        // second point.
        float best = 0;
        // Strictly nearer only, so on a tie the earlier point wins.
        for (engine::Transform* candidate : _instantiationPoints) {
            if (!candidate) continue;
            const float d = engine::Distance(candidate->Position(), player);
            if (!point || d < best) {
                point = candidate;
                best = d;
            }
        }
    }
    for (engine::GameObject* guard : _enemyReference) {
        if (!guard) continue;
        engine::Transform& t = guard->GetTransform();
        // Without a player transform or a usable point, the guard is released where it already
        // stands.
        if (point) t.SetPositionAndRotation(point->Position(), point->Rotation());
        t.SetParent(nullptr, true);
        if (Enemy* enemy = guard->GetComponent<Enemy>()) enemy->alert();
        guard->SetActive(true);
    }
}
