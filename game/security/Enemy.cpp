#include "game/security/Enemy.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/EnemyManager.h"
#include "game/level/Gamemanager.h"
#include "game/security/PlayerLink.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kSpeed = engine::Animator::StringToHash("Speed");
constexpr std::uint32_t kPunchCombo = engine::Animator::StringToHash("Punch Combo");
constexpr std::uint32_t kBatCombo = engine::Animator::StringToHash("Bat Combo");
constexpr std::uint32_t kHit = engine::Animator::StringToHash("Hit");
constexpr std::uint32_t kDeath = engine::Animator::StringToHash("Death");
constexpr std::uint32_t kTakeDown = engine::Animator::StringToHash("TakeDown");

// A noise level above this is heard.
constexpr float kHearingThreshold = 0.3f;
// The attack layer of the guard's animator; its "Idle" state means no attack is playing.
constexpr int kAttackLayer = 2;
constexpr float kDeathDelay = 5;
constexpr float kBumpMemory = 2;
constexpr float kComboReset = 0.2f;
// Sight runs from chest height, not from the feet.
constexpr float kEyeHeight = 0.5f;

// Ground distance: navigation corners sit on the mesh, a little above or below the feet.
float Flat(const engine::Vec3& a, const engine::Vec3& b) {
    const engine::Vec3 d{b.x - a.x, 0, b.z - a.z};
    return std::sqrt(d.x * d.x + d.z * d.z);
}

template <class T>
T* PickAtRandom(engine::Context& ctx, const std::vector<T*>& items) {
    if (items.empty()) return nullptr;
    return items[static_cast<std::size_t>(ctx.random->Range(0, static_cast<int>(items.size())))];
}

}  // namespace

Enemy::Enemy() = default;
Enemy::~Enemy() = default;

// Set-up

void Enemy::Start() { Init(); }

void Enemy::Init() {
    if (_danda) _danda->SetActive(_enemyAttackType == EnemyAttackType::Danda);
    _localAnimator = GetComponent<engine::Animator>();
    _localNavMeshPath.ClearCorners();
    patrolQuery_.held = false;
    _localRigidbody = GetComponent<engine::Rigidbody>();
    _localCapsuleCollider = GetComponent<engine::CapsuleCollider>();
    _localSphereCollider = GetComponent<engine::SphereCollider>();
    _playerTransform = Gamemanager::_playerTransform.Get();
    if (!_playerTransform) {
        // A level built without a level manager (a test scene) still has its player.
        if (engine::GameObject* player = Ctx().world->FindWithTag("Player"))
            _playerTransform = &player->GetTransform();
    }
    if (_enemyMovementType == EnemyMovement::Idle) {
        _enemyInitialPositionCoordinates = GetTransform().Position();
    } else if (_patrollingPoints.size() < 2) {
        Ctx().log->Info("Patrolling points should be minimum of 2.");
    } else {
        _currentPatrolPointIndex = 0;
        patrolReady_ = true;
    }
}

// The fixed step

void Enemy::FixedUpdate() {
    if (_enemyDeath || !_playerTransform) return;
    const float dt = stepTime();

    // Detection: what this step knows from the previous one (sight needs the cone test of the
    // last step), a bump, or noise.
    _isCastHitting = (canSeePlayer() || _enemyCollided || heard()) ? true : _localAlertStatus;

    // Chase path refresh.
    _currentrepathingOffet -= dt;
    if (_currentrepathingOffet <= 0 && _playerInSight) refreshChasePath();

    enemySight();

    if (!_playerInSight) {
        if (_enemyMovementType == EnemyMovement::Patrolling) {
            if (patrolReady_) getPatrolPath();
        } else {
            getInitialPosition();
        }
    } else {
        PathtoPlayer();
    }
}

void Enemy::refreshChasePath() {
    // A failed query leaves the guard on its previous corners.
    if (calculatePath(_playerTransform->Position())) {
        takePath();
    }
    _genratePathStatus = false;
    _currentrepathingOffet = _repathingIntensityOffset;
}

void Enemy::enemySight() {
    if ((_playerInDomain && !_playerInSight) || _localAlertStatus) {
        const bool f = isPlayerInSight() || _enemyCollided || heard();
        _isplayinFOV = f;
        if (_isCastHitting) {
            _playerInSight = _localAlertStatus ? true : f;
            if (!_playerInSight) return;
            if (!_sightAlertAlarmStatus) {
                if (_generalEnemyAudioSource && _playerSightedAudioClip)
                    _generalEnemyAudioSource->PlayOneShot(_playerSightedAudioClip);
                alertFellows();
                _sightAlertAlarmStatus = true;
            }
        } else {
            _playerInSight = false;
        }
    } else if (!_playerInDomain) {
        _playerInSight = false;
        _isplayinFOV = false;
    }
    // Otherwise an unalerted guard already pursuing keeps on until the player leaves its zone.
}

bool Enemy::canSeePlayer() const {
    if (!_isplayinFOV || !_playerTransform) return false;
    const engine::Vec3 eye = GetTransform().Position() + engine::Vec3{0, kEyeHeight, 0};
    const engine::Vec3 target = _playerTransform->Position() + engine::Vec3{0, kEyeHeight, 0};
    engine::RaycastHit hit;
    if (!Ctx().physics->Linecast(eye, target, _enemySightMask, hit, engine::QueryTriggers::Ignore))
        return false;
    return hit.gameObject && hit.gameObject->CompareTag("Player");
}

bool Enemy::isPlayerInSight() const {
    if (!_playerTransform) return false;
    const engine::Vec3 to = _playerTransform->Position() - GetTransform().Position();
    const engine::Vec3 forward = GetTransform().Forward();
    const float lengths = engine::Magnitude(to) * engine::Magnitude(forward);
    if (lengths < 1e-5f) return false;
    const float cosine = std::clamp(glm::dot(forward, to) / lengths, -1.0f, 1.0f);
    return std::acos(cosine) * 57.29578f <= _enemySightAngle * 0.5f;
}

bool Enemy::heard() const { return playerlink::NoiseLevel() > kHearingThreshold; }

void Enemy::alertFellows() {
    if (!_alertFellowStatus && _canAlertFellows) {
        for (Enemy* fellow : _fellowsToAlert)
            if (fellow && !fellow->_localAlertStatus && fellow->_canbeAlertedByOthers)
                fellow->_localAlertStatus = true;
    }
    _alertFellowStatus = true;
}

// Chasing and attacking

void Enemy::PathtoPlayer() {
    // Corners already reached are passed, as on a patrol: the navigation query often puts the
    // first one a few centimetres from the guard, and turning on it would hold the guard there.
    while (_currentDestinationPathIndex + 1 < static_cast<int>(_waypointsPositions.size()) &&
           Flat(GetTransform().Position(), currentCorner()) <= _enemyDestinationStopDistance)
        ++_currentDestinationPathIndex;
    if (!hasCorner()) return;
    const float dt = stepTime();
    smoothLookAt(_enemyInSightRotationSpeed);
    const float d = engine::Distance(GetTransform().Position(), _playerTransform->Position());
    if (d > _fightingDistance && attackIdle()) {
        movePlayer(_navMeshRunningSpeed, _animationRunningSpeed);
    } else {
        setSpeed(0);
        if (_currentAttackIntensity < 0 && playerlink::PlayerAlive()) {
            if (_localAnimator)
                _localAnimator->SetTrigger(_enemyAttackType == EnemyAttackType::Danda ? kBatCombo
                                                                                      : kPunchCombo);
            _currentAttackIntensity = _enemyAttackIntensity;
        }
    }
    _currentAttackIntensity -= dt;
}

bool Enemy::attackIdle() const {
    // A guard without an attack layer has no attack to wait for.
    if (!_localAnimator || _localAnimator->LayerCount() <= kAttackLayer) return true;
    return _localAnimator->GetCurrentAnimatorStateInfo(kAttackLayer).IsName("Idle");
}

// Patrolling and keeping the post

void Enemy::getPatrolPath() {
    const std::size_t index = static_cast<std::size_t>(_currentPatrolPointIndex);
    engine::Transform* point = index < _patrollingPoints.size() ? _patrollingPoints[index] : nullptr;
    if (!_genratePathStatus && point && patrolPathTo(point->Position())) {
        if (_currentPatrollingPointWaitOffset < _enemyPatrollingPointWait) {
            setSpeed(0);
            _currentPatrollingPointWaitOffset += stepTime();
            return;
        }
        takePath();
        _genratePathStatus = true;
        _currentPatrollingPointWaitOffset = 0;
    }
    waypointLocomotion();
}

void Enemy::getInitialPosition() {
    if (Flat(GetTransform().Position(), _enemyInitialPositionCoordinates) <= _enemyDestinationStopDistance) {
        setSpeed(0);
        return;
    }
    if (_genratePathStatus) {
        waypointLocomotion();
        return;
    }
    if (_currentPatrollingPointWaitOffset >= _enemyPatrollingPointWait) {
        _currentPatrollingPointWaitOffset = 0;
        if (calculatePath(_enemyInitialPositionCoordinates)) {
            takePath();
            _genratePathStatus = true;
            waypointLocomotion();
        }
        return;
    }
    _currentPatrollingPointWaitOffset += stepTime();
    setSpeed(0);
}

void Enemy::waypointLocomotion() {
    if (!hasCorner()) return;
    if (Flat(GetTransform().Position(), currentCorner()) <= _enemyDestinationStopDistance) {
        if (_currentDestinationPathIndex + 1 < static_cast<int>(_waypointsPositions.size())) {
            _currentDestinationPathIndex += 1;
            return;
        }
        setSpeed(0);
        _genratePathStatus = false;
        const int count = static_cast<int>(_patrollingPoints.size());
        if (count > 0) {
            if (_currentPatrolPointIndex + 1 < count)
                _currentPatrolPointIndex += 1;
            else if (_loopPatrol)
                _currentPatrolPointIndex = 0;
        }
        return;
    }
    smoothLookAt(_normalRotationSpeed);
    movePlayer(_navMeshWalkingSpeed, _animationWalkingSpeed);
}

// Turning and moving

void Enemy::smoothLookAt(float rate) {
    engine::Transform& t = GetTransform();
    engine::Vec3 to = currentCorner() - t.Position();
    to.y = 0;
    if (engine::SqrMagnitude(to) < 1e-10f) return;
    const engine::Quat target = engine::LookRotation(to, engine::Vectors::Up());
    t.SetRotation(engine::Slerp(t.Rotation(), target, stepTime() * rate));
    engine::Vec3 angles = t.LocalEulerAngles();
    angles.x = 0;
    angles.z = 0;
    t.SetLocalEulerAngles(angles);
}

void Enemy::movePlayer(float speed, float animSpeed) {
    engine::Transform& t = GetTransform();
    engine::Vec3 to = currentCorner() - t.Position();
    to.y = 0;
    const float length = engine::Magnitude(to);
    const engine::Vec3 dir = length < 0.00001f ? engine::Vec3{0, 0, 0} : to / length;
    const engine::Vec3 forward = t.Forward();
    if (glm::dot(forward, dir) < _minfaceValueforMovement) return;
    setSpeed(animSpeed);
    // Never past the corner: an overshoot leaves the corner behind the guard, which must turn
    // round to it again.
    const float step = std::min(stepTime() * speed, length);
    t.SetPosition(t.Position() + forward * step);
}

bool Enemy::calculatePath(const engine::Vec3& destination) {
    patrolQuery_.held = false;  // _localNavMeshPath now answers this query
    if (!Ctx().navigation) return false;
    return Ctx().navigation->CalculatePath(GetTransform().Position(), destination, _localNavMeshPath);
}

bool Enemy::patrolPathTo(const engine::Vec3& destination) {
    const engine::Vec3 from = GetTransform().Position();
    const unsigned geometry = Ctx().physics ? Ctx().physics->StaticGeometryVersion() : 0;
    PatrolQuery& q = patrolQuery_;
    if (q.held && q.from == from && q.to == destination && q.geometry == geometry) return q.found;
    const bool found = calculatePath(destination);
    q = {true, from, destination, geometry, found};
    return found;
}

void Enemy::takePath() {
    _waypointsPositions = _localNavMeshPath.corners;
    // The first corner after the start; a path to where the guard already stands may be that
    // single point.
    _currentDestinationPathIndex = _waypointsPositions.size() > 1 ? 1 : 0;
}

bool Enemy::hasCorner() const {
    return _currentDestinationPathIndex >= 0 &&
           _currentDestinationPathIndex < static_cast<int>(_waypointsPositions.size());
}

engine::Vec3 Enemy::currentCorner() const {
    return hasCorner() ? _waypointsPositions[static_cast<std::size_t>(_currentDestinationPathIndex)]
                       : GetTransform().Position();
}

void Enemy::setSpeed(float value) {
    if (_localAnimator) _localAnimator->SetFloat(kSpeed, value);
}

float Enemy::stepTime() const { return Ctx().time->DeltaTime(); }

// Contacts

void Enemy::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (collision.rigidbody) other = &collision.rigidbody->GetGameObject();
    if (!other || !other->CompareTag("Player") || _enemyCollided) return;
    _enemyCollided = true;
    Invoke("resetCollidedStatus", kBumpMemory, [this] { resetCollidedStatus(); });
}

void Enemy::resetCollidedStatus() { _enemyCollided = false; }

// Calls from others

void Enemy::alert() {
    if (!_localAlertStatus && _canbeAlertedByOthers) _localAlertStatus = true;
}

void Enemy::resetAlert() {
    if (_localAlertStatus && _canbeAlertedByOthers) _localAlertStatus = false;
}

void Enemy::hitEnemy(int _maxHit) {
    if (_currentHit > _maxHit) {
        if (_localAnimator) _localAnimator->ResetTrigger(kHit);
        Invoke("reset", kComboReset, [this] { reset(); });
        return;
    }
    if (_localAnimator) _localAnimator->SetTrigger(kHit);
    enemyHealthDemage(playerlink::WieldsBat() ? _batDemage : _punchDemage);
    _currentHit += 1;
}

void Enemy::reset() { _currentHit = 0; }

void Enemy::enemyHealthDemage(float amount) {
    _enemyHealth -= amount;
    if (_enemyHealth > 0 || _enemyDeath) return;
    if (_localAnimator) _localAnimator->SetTrigger(kDeath);
    if (_localRigidbody) _localRigidbody->isKinematic = true;
    _enemyHealth = 0;
    _enemyDeath = true;
    if (_localCapsuleCollider) _localCapsuleCollider->SetEnabled(false);
    switchOffSenses();
    Invoke("enemyDeathConditions", kDeathDelay, [this] { enemyDeathConditions(); });
}

void Enemy::takeEnemyDown() {
    // A guard that has just died from a blow is already on its way out; counting it again
    // would report one kill twice.
    if (_enemyDeath) return;
    if (_localRigidbody) _localRigidbody->isKinematic = true;
    _enemyDeath = true;
    if (_localCapsuleCollider) _localCapsuleCollider->SetEnabled(false);
    if (_localAnimator) _localAnimator->SetTrigger(kTakeDown);
    switchOffSenses();
    Invoke("enemyDeathConditions", kDeathDelay, [this] { enemyDeathConditions(); });
}

void Enemy::switchOffSenses() {
    if (_localSphereCollider) _localSphereCollider->SetEnabled(false);
    if (_enemyFOVTrigger) _enemyFOVTrigger->SetEnabled(false);
    if (_fovZone) _fovZone->SetActive(false);
}

void Enemy::enemyDeathConditions() {
    GetGameObject().SetActive(false);
    for (engine::GameObject* object : _objectToActivate)
        if (object) object->SetActive(true);
    for (engine::GameObject* object : _objectsToDActivate)
        if (object) object->SetActive(false);
    if (_sendDeathMessage) {
        if (EnemyManager* manager = EnemyManager::_instance.Get()) manager->OnEnemyKill(_doorKeys);
    }
}

// Animation hooks

void Enemy::OnAnimationEvent(std::string_view function) {
    if (function == "PlaySound") {
        const engine::AnimationEvent* event =
            _localAnimator ? _localAnimator->CurrentAnimationEvent() : nullptr;
        PlaySound(event ? event->intParameter : 0);
    } else if (function == "PunchDemage") {
        PunchDemage();
    }
}

void Enemy::PlaySound(int) {
    if (_generalEnemyAudioSource) {
        if (engine::AudioClip* clip = PickAtRandom(Ctx(), _enemyPunchSounds))
            _generalEnemyAudioSource->PlayOneShot(clip);
    }
    if (_playerTransform &&
        engine::Distance(GetTransform().Position(), _playerTransform->Position()) < _fightingDistance &&
        clearStrikeLine())
        playerlink::DamagePlayer(_enemyPunchDemage);
}

bool Enemy::clearStrikeLine() const {
    // Chest to chest; a wall or a closed door (static colliders) in between takes the blow, a
    // fellow guard's body does not. Each body passed starts the next test just beyond it.
    constexpr int kMostBodies = 4;
    constexpr float kPastBody = 0.01f;
    const engine::Vec3 target = _playerTransform->Position() + engine::Vec3{0, kEyeHeight, 0};
    engine::Vec3 from = GetTransform().Position() + engine::Vec3{0, kEyeHeight, 0};
    for (int i = 0; i < kMostBodies; ++i) {
        engine::RaycastHit hit;
        if (!Ctx().physics->Linecast(from, target, _enemySightMask, hit, engine::QueryTriggers::Ignore))
            return true;
        if (hit.gameObject && hit.gameObject->CompareTag("Player")) return true;
        if (!hit.rigidbody) return false;
        from = hit.point + engine::Normalized(target - from) * kPastBody;
    }
    return false;
}

void Enemy::PunchDemage() {
    if (!_enemyHitEffect.empty()) {
        const int i = Ctx().random->Range(0, static_cast<int>(_enemyHitEffect.size()));
        if (engine::ParticleSystem* effect = _enemyHitEffect[static_cast<std::size_t>(i)]) effect->Play();
    }
    if (_enemyTakeHitAudioSouce) {
        if (engine::AudioClip* clip = PickAtRandom(Ctx(), _enemyTakeHitClips))
            _enemyTakeHitAudioSouce->PlayOneShot(clip);
    }
}
