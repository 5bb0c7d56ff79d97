#pragma once
// A guard: patrols a route or keeps a post, notices the player by sight, noise or a bump
// while the player is inside its own zone (an EnemyDomain), or anywhere once alerted; then
// chases along navigation corners, attacks within reach, takes hits, dies or is taken down.
// All of its thinking runs in the fixed step.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMeshPath.h"

#include <cstdint>
#include <vector>

namespace engine {
class Animator;
class AudioSource;
class CapsuleCollider;
class Collider;
class GameObject;
class ParticleSystem;
class Rigidbody;
class SphereCollider;
class Transform;
struct AudioClip;
struct Collision;
}  // namespace engine

enum class EnemyMovement : std::int32_t { Patrolling = 0, Idle = 1 };
enum class EnemyAttackType : std::int32_t { Fist = 0, Danda = 1 };

class Enemy : public engine::Component {
public:
    // Scene values: behaviour.
    EnemyMovement _enemyMovementType = EnemyMovement::Patrolling;
    EnemyAttackType _enemyAttackType = EnemyAttackType::Fist;
    std::vector<Enemy*> _fellowsToAlert;  // alerted once per life when this guard spots the player
    bool _doorKeys = false;               // its death asks EnemyManager to test the door thresholds
    bool _canbeAlertedByOthers = false;   // guards, cameras and the police car may alert it
    bool _canAlertFellows = false;
    bool _sendDeathMessage = true;  // its death is counted by EnemyManager

    // Scene values: take-down.
    engine::Transform* _enemyTakeDownLeftHand = nullptr;  // hand goals for the player's take-down IK
    engine::Transform* _enemyTakeDownRightHand = nullptr;
    engine::Vec3 _takeDownCoordiantes{0, 0, 0};  // guard-local point where the player stands
    engine::GameObject* _danda = nullptr;        // the baton model, shown for Danda guards

    // Scene values: health and the damage it takes.
    float _enemyHealth = 100;
    float _punchDemage = 10;
    float _batDemage = 20;

    // Scene values: movement.
    float _navMeshWalkingSpeed = 1.5f;  // units per second
    float _navMeshRunningSpeed = 4;
    float _animationWalkingSpeed = 0.5f;  // written to the animator's "Speed"
    float _animationRunningSpeed = 1;
    float _minfaceValueforMovement = 0.8f;  // dot(forward, direction to corner) needed to walk
    float _normalRotationSpeed = 5;
    float _enemyInSightRotationSpeed = 10;
    float _enemyDestinationStopDistance = 0.3f;
    float _enemyPatrollingPointWait = 2;  // seconds at each point and before walking back to the post
    bool _loopPatrol = true;
    std::vector<engine::Transform*> _patrollingPoints;

    // Scene values: senses.
    engine::LayerMask _enemySightMask = engine::LayerMask::All();  // layers that block or carry its sight
    float _enemySightAngle = 110;                                  // full width of the view cone, degrees
    float _repathingIntensityOffset = 0.5f;                        // seconds between chase paths
    engine::SphereCollider* _enemyFOVTrigger = nullptr;
    engine::GameObject* _fovZone = nullptr;

    // Scene values: attack.
    float _enemyAttackIntensity = 1.5f;  // seconds between its attacks
    float _enemyPunchDemage = 10;        // damage it deals to the player
    float _fightingDistance = 1.2f;

    // Scene values: effects and sounds.
    std::vector<engine::ParticleSystem*> _enemyHitEffect;
    engine::AudioClip* _playerSightedAudioClip = nullptr;
    std::vector<engine::AudioClip*> _enemyTakeHitClips;
    std::vector<engine::AudioClip*> _enemyPunchSounds;
    engine::AudioSource* _enemyTakeHitAudioSouce = nullptr;
    engine::AudioSource* _generalEnemyAudioSource = nullptr;

    // Scene values: switched 5 s after death.
    std::vector<engine::GameObject*> _objectToActivate;
    std::vector<engine::GameObject*> _objectsToDActivate;

    // State.
    bool _alertFellowStatus = false;  // fellows already alerted in this life
    bool _localAlertStatus = false;   // alerted: chases the player wherever the player is
    bool _enemyDeath = false;
    engine::Vec3 _enemyInitialPositionCoordinates{0, 0, 0};  // post of an Idle guard
    float _currentPatrollingPointWaitOffset = 0;
    bool _playerInSight = false;  // pursuing the player
    bool _enemyCollided = false;  // the player bumped into it in the last 2 s
    bool _playerInDomain = false;
    bool _isplayinFOV = false;  // in the cone, heard or bumped at the last check
    bool _isCastHitting = false;
    float _currentrepathingOffet = 0;
    float _currentAttackIntensity = 0;
    int _currentPatrolPointIndex = -1;
    int _currentDestinationPathIndex = 1;
    bool _genratePathStatus = false;  // a patrol or return path is being followed
    std::vector<engine::Vec3> _waypointsPositions;
    bool _sightAlertAlarmStatus = false;  // spotted sound and alert given in this zone visit
    int _currentHit = 0;                  // hits taken in the current combo

    // References fetched after creation.
    engine::Animator* _localAnimator = nullptr;
    engine::NavMeshPath _localNavMeshPath;  // reused for every path query
    engine::Transform* _playerTransform = nullptr;
    engine::CapsuleCollider* _localCapsuleCollider = nullptr;
    engine::SphereCollider* _localSphereCollider = nullptr;
    engine::Rigidbody* _localRigidbody = nullptr;

    Enemy();
    ~Enemy() override;

    // Engine hooks.
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnAnimationEvent(std::string_view function) override;

    // Set-up after creation.
    void Init();

    // Calls from others: fellows, cameras, the police car, the player.
    void alert();
    void resetAlert();
    void takeEnemyDown();
    // A melee contact; `_maxHit` is the combo size (3 for the bat layer, 2 for the fist layer).
    void hitEnemy(int _maxHit);

    // Scheduled calls.
    void enemyDeathConditions();
    void reset();
    void resetCollidedStatus();

    // Animation hooks: the hit frame of its attack, and its hit reaction.
    void PlaySound(int index);
    void PunchDemage();

    // Queries.
    bool canSeePlayer() const;
    bool isPlayerInSight() const;

private:
    void enemyHealthDemage(float amount);
    void enemySight();
    void alertFellows();
    void refreshChasePath();
    void PathtoPlayer();
    void getPatrolPath();
    void getInitialPosition();
    void waypointLocomotion();
    void smoothLookAt(float rate);
    void movePlayer(float speed, float animSpeed);
    bool calculatePath(const engine::Vec3& destination);
    // calculatePath for the patrol point: a guard waiting at a point asks once on arrival and
    // reuses the answer while it stands still (the same query gives the same path).
    bool patrolPathTo(const engine::Vec3& destination);
    void takePath();
    bool heard() const;
    // Nothing static (a wall, a closed door) between this guard and the player.
    bool clearStrikeLine() const;
    bool attackIdle() const;
    float stepTime() const;
    void setSpeed(float value);
    void switchOffSenses();
    engine::Vec3 currentCorner() const;
    bool hasCorner() const;

    bool patrolReady_ = false;  // a patrolling guard with a valid route

    // The last patrol query whose answer is in _localNavMeshPath: from, to, the level geometry
    // it saw, and whether it found a path.
    struct PatrolQuery {
        bool held = false;
        engine::Vec3 from{0, 0, 0};
        engine::Vec3 to{0, 0, 0};
        unsigned geometry = 0;
        bool found = false;
    };
    PatrolQuery patrolQuery_;
};
