#include "game/security/Enemy.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

Enemy::Enemy() = default;
Enemy::~Enemy() = default;

void Enemy::Awake() { Init(); }

void Enemy::Init() {
    if (_danda) _danda->SetActive(_enemyAttackType == EnemyAttackType::Danda);
    if (_enemyMovementType == EnemyMovement::Idle) {
        _enemyInitialPositionCoordinates = GetTransform().Position();
    } else if (_patrollingPoints.size() < 2) {
        Ctx().log->Info("Patrolling points should be minimum of 2.");
    } else {
        _currentPatrolPointIndex = 0;
        patrolReady_ = true;
    }
}

void Enemy::FixedUpdate() {}
void Enemy::OnCollisionEnter(const engine::Collision&) {}
void Enemy::OnAnimationEvent(std::string_view) {}
void Enemy::alert() {
    if (!_localAlertStatus && _canbeAlertedByOthers) _localAlertStatus = true;
}
void Enemy::resetAlert() {
    if (_localAlertStatus && _canbeAlertedByOthers) _localAlertStatus = false;
}
void Enemy::takeEnemyDown() {}
void Enemy::hitEnemy(int) {}
void Enemy::enemyDeathConditions() {}
void Enemy::reset() { _currentHit = 0; }
void Enemy::resetCollidedStatus() { _enemyCollided = false; }
void Enemy::PlaySound(int) {}
void Enemy::PunchDemage() {}
bool Enemy::canSeePlayer() const { return false; }
bool Enemy::isPlayerInSight() const { return false; }
