#include "game/security/CCTV_Camera.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/TweenRotation.h"
#include "game/level/Gamemanager.h"
#include "game/security/Enemy.h"

namespace {
constexpr float kCalmDelay = 5;
}

void CCTV_Camera::Start() { cameraSetup(); }

void CCTV_Camera::cameraSetup() {
    if (_cameraRotationComponent) _cameraRotationComponent->duration = _cameraRotationSpeed;
}

void CCTV_Camera::OnTriggerEnter(engine::Collider& other) {
    if (other.GetGameObject().CompareTag("Player") && !_playerSighted) setPlayerSighted();
}

void CCTV_Camera::OnTriggerExit(engine::Collider& other) {
    // Every exit schedules its own calm-down; a re-entry in between does not cancel it.
    if (other.GetGameObject().CompareTag("Player") && _playerSighted)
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
    _playerSighted = false;
    if (_fovSpriteRenderer) _fovSpriteRenderer->color = _normalColor;
    if (_cameraRotationComponent) _cameraRotationComponent->PlayForward();
    alertEnemies(false);
}

void CCTV_Camera::alertEnemies(bool alertStatus) {
    for (Enemy* enemy : _enemiesToAlert) {
        if (!enemy || enemy->_enemyDeath) continue;
        if (alertStatus)
            enemy->alert();
        else
            enemy->resetAlert();
    }
}
