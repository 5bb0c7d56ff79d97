/*
 * Makes the security classes available by name to data-driven loading. One function fills the
 * component registry: first a field table for each class, then the methods that data can call as
 * actions. The other hands the animation system a factory for the guard's state behaviour. Both
 * only record names, members and factories; no guard, door or camera is created here. The strings
 * and member names are the keys used by level and prefab files, so changing one calls for a
 * matching change there.
 */
#include "game/security/SecurityComponents.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/UILabel.h"
#include "game/security/CCTV_Camera.h"
#include "game/security/ClassLockPicking.h"
#include "game/security/DigitalLock.h"
#include "game/security/DoorManager.h"
#include "game/security/Enemy.h"
#include "game/security/EnemyDomain.h"
#include "game/security/PickLocks.h"
#include "game/security/PoliceCar.h"
#include "game/security/Sample.h"
#include "game/security/WaypointMover.h"

void RegisterSecurityComponents(engine::ComponentRegistry& registry) {
    using engine::FieldTable;
    {
        using Self = Enemy;
        // Enum fields carry a text for each value, so files write "Idle" and not a number; the
        // remaining fields go through CB_FIELDS. The alias Self is local to its block, which lets
        // the following blocks reuse the name for their own classes.
        registry.Register<Self>(
            "Enemy", FieldTable<Self>()
                         .Enum(CB_FIELD(_enemyMovementType),
                               {{"Patrolling", EnemyMovement::Patrolling}, {"Idle", EnemyMovement::Idle}})
                         .Enum(CB_FIELD(_enemyAttackType),
                               {{"Fist", EnemyAttackType::Fist}, {"Danda", EnemyAttackType::Danda}})
                             CB_FIELDS(_fellowsToAlert, _doorKeys, _canbeAlertedByOthers, _canAlertFellows,
                                       _sendDeathMessage, _enemyTakeDownLeftHand, _enemyTakeDownRightHand,
                                       _takeDownCoordiantes, _danda, _enemyHealth, _punchDemage, _batDemage,
                                       _navMeshWalkingSpeed, _navMeshRunningSpeed, _animationWalkingSpeed,
                                       _animationRunningSpeed, _minfaceValueforMovement, _normalRotationSpeed,
                                       _enemyInSightRotationSpeed, _enemyDestinationStopDistance,
                                       _enemyPatrollingPointWait, _loopPatrol, _patrollingPoints,
                                       _enemySightMask, _enemySightAngle, _repathingIntensityOffset,
                                       _enemyFOVTrigger, _fovZone, _enemyAttackIntensity, _enemyPunchDemage,
                                       _fightingDistance, _enemyHitEffect, _playerSightedAudioClip,
                                       _enemyTakeHitClips, _enemyPunchSounds, _enemyTakeHitAudioSouce,
                                       _generalEnemyAudioSource, _objectToActivate, _objectsToDActivate));
    }
    {
        using Self = EnemyDomain;
        // The zone's only setting is its guard; what the zone learns is stored on that guard, so
        // there is no state of its own to load.
        registry.Register<Self>("EnemyDomain", FieldTable<Self>() CB_FIELDS(_enemy));
    }
    {
        using Self = CCTV_Camera;
        registry.Register<Self>(
            "CCTV_Camera", FieldTable<Self>() CB_FIELDS(_fovSpriteRenderer, _cameraRotationComponent,
                                                        _enemiesToAlert, _cameraRotationSpeed, _normalColor,
                                                        _enemyDetectedColor, _indenpendentTriggerAlarm,
                                                        _camSightedLoseStatus, _sightOrigin, _sightMask));
    }
    {
        using Self = PoliceCar;
        // The sighted flag, the mover and the player's transform are left out on purpose: the flag
        // starts false and Start looks up the other two.
        registry.Register<Self>("PoliceCar", FieldTable<Self>() CB_FIELDS(
                                                 _canTriggerAlarm, _enemySightedColor, _enemyReference,
                                                 _instantiationPoints, _localRenderer, _localTweenReference,
                                                 _localAnimationComponent, _sightOrigin, _sightMask));
    }
    {
        using Self = WaypointMover;
        registry.Register<Self>("WaypointMover", FieldTable<Self>() CB_FIELDS(
                                                     waypoints, speed, arriveDistance, loop, faceDirection));
    }
    {
        using Self = DoorManager;
        // The texts need not equal the enumerator names, but they must match what the files
        // contain.
        registry.Register<Self>(
            "DoorManager", FieldTable<Self>().Enum(CB_FIELD(_lockType), {{"Classic", LockType::Classic},
                                                                         {"Digital", LockType::Digital}})
                               CB_FIELDS(_timeLimit, _lockSpeed, _sendGameWinMessage, _doorTweenReference,
                                         _objectToActivate, _objectsToDActivate));
    }
    {
        using Self = ClassLockPicking;
        registry.Register<Self>(
            "ClassLockPicking",
            FieldTable<Self>()
                CB_FIELDS(_tweenReference, _tweenLockReference, _tweenRotatorReference,
                          _countDownTimerReference, _defaultPinHeight, _maxPinHeight, _pinIncrementalValue,
                          _damping, _referenceObject, _locks, _localPickLockClips, _doorOpenSound));
    }
    {
        using Self = PickLocks;
        // _lockStatus is run-time state that starts false, so it is not offered to files.
        registry.Register<Self>("PickLocks", FieldTable<Self>() CB_FIELDS(_referenceTween, _offset));
    }
    {
        using Self = DigitalLock;
        registry.Register<Self>("DigitalLock",
                                FieldTable<Self>()
                                    CB_FIELDS(_passwordField, _triesCount, _countDownTimer, _combinations,
                                              _lockButtonClick, _accessGranted, _accessDenied));
    }

    // Each action pairs the text that a listener in a file names with a member function. The
    // function may be renamed as long as the text stays.
    registry.RegisterActions<Enemy>({{"alert", &Enemy::alert}, {"resetAlert", &Enemy::resetAlert}});
    registry.RegisterActions<CCTV_Camera>({{"cameraSetup", &CCTV_Camera::cameraSetup}});
    registry.RegisterActions<ClassLockPicking>({{"containerTouched", &ClassLockPicking::containerTouched},
                                                {"disable", &ClassLockPicking::disable},
                                                {"openDoor", &ClassLockPicking::openDoor}});
    // OnDigitEnter is not offered: it takes the pressed key's object, which the keypad builder
    // supplies from its own listener.
    registry.RegisterActions<DigitalLock>(
        {{"OnBackSpace", &DigitalLock::OnBackSpace}, {"OnReturn", &DigitalLock::OnReturn}});
}

void RegisterSecurityAnimation(engine::AnimationSystem& animation) {
    // Both factory arguments are ignored because Sample has no settings to read.
    animation.RegisterBehaviour("Sample", [](engine::Context&, const nlohmann::json&) {
        // The lambda declares no return type, so this conversion makes it return a pointer to the
        // base class and not one to Sample.
        return std::unique_ptr<engine::StateMachineBehaviour>(std::make_unique<Sample>());
    });
}
