/*
 * Switches between a calm and a sighted state on trigger events. Entering and staying run the same
 * test, and _playerSighted keeps a player who remains inside from setting off the reaction again.
 * Leaving only schedules the way back, so the sighted state outlasts the exit by the delay.
 */
#include "game/security/CCTV_Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/TweenRotation.h"
#include "game/level/Gamemanager.h"
#include "game/security/Enemy.h"
#include "game/security/PlayerLink.h"

namespace {
constexpr float kCalmDelay = 5;
}

void CCTV_Camera::Start() { cameraSetup(); }

void CCTV_Camera::cameraSetup() {
    if (_cameraRotationComponent) _cameraRotationComponent->duration = _cameraRotationSpeed;
}

void CCTV_Camera::OnTriggerEnter(engine::Collider& other) {
    // The order limits the line-of-sight query to player bodies while the camera is calm.
    if (!_playerSighted && playerlink::IsPlayerBody(other) && seesPlayer()) setPlayerSighted();
}

void CCTV_Camera::OnTriggerStay(engine::Collider& other) { OnTriggerEnter(other); }

bool CCTV_Camera::seesPlayer() {
    // Falls back from the assigned lens to the parent, then to this object, so there is always a
    // position to look from.
    const engine::Transform* lens = _sightOrigin ? _sightOrigin : GetTransform().Parent();
    if (!lens) lens = &GetTransform();
    return playerlink::PlayerVisibleFrom(Ctx(), lens->Position(), _sightMask);
}

void CCTV_Camera::OnTriggerExit(engine::Collider& other) {
    // Every exit schedules its own calm-down; a re-entry in between does not cancel it.
    if (playerlink::IsPlayerBody(other) && _playerSighted)
        Invoke("setCameraBacktoNormal", kCalmDelay, [this] { setCameraBacktoNormal(); });
}

void CCTV_Camera::setPlayerSighted() {
    if (_indenpendentTriggerAlarm) {
        if (Gamemanager* manager = Gamemanager::_gameManagerInstance.Get())
            manager->setAlarm(_camSightedLoseStatus);
    }
    _playerSighted = true;
    if (_fovSpriteRenderer) _fovSpriteRenderer->color = _enemyDetectedColor;
    if (_cameraRotationComponent) _cameraRotationComponent->SetEnabled(false);
    alertEnemies(true);
}

void CCTV_Camera::setCameraBacktoNormal() {
    // Clearing the flag lets a player who came back before the delay ended be sighted again by the
    // next stay event.
    _playerSighted = false;
    if (_fovSpriteRenderer) _fovSpriteRenderer->color = _normalColor;
    if (_cameraRotationComponent) _cameraRotationComponent->PlayForward();
    alertEnemies(false);
}

void CCTV_Camera::alertEnemies(bool alertStatus) {
    for (Enemy* enemy : _enemiesToAlert) {
        // Empty slots and dead guards get neither call.
        if (!enemy || enemy->_enemyDeath) continue;
        if (alertStatus)
            enemy->alert();
        else
            enemy->resetAlert();
    }
}
