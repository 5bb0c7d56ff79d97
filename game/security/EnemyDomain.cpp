/*
 * Tracks whether the player's body is inside the zone by writing flags straight into the linked
 * guard.
 */
#include "game/security/EnemyDomain.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/security/Enemy.h"
#include "game/security/PlayerLink.h"

void EnemyDomain::OnTriggerEnter(engine::Collider& other) {
    if (_enemy && playerlink::IsPlayerBody(other)) _enemy->_playerInDomain = true;
}

void EnemyDomain::OnTriggerExit(engine::Collider& other) {
    // A zone without a guard ignores every contact.
    if (!_enemy) return;
    _enemy->_sightAlertAlarmStatus = false;
    _enemy->_enemyCollided = false;
    if (playerlink::IsPlayerBody(other)) _enemy->_playerInDomain = false;
}
