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

namespace {

void ReadEnemy(Enemy& e, engine::FieldReader& r) {
    r.ReadEnum("_enemyMovementType", e._enemyMovementType,
               {{"Patrolling", EnemyMovement::Patrolling}, {"Idle", EnemyMovement::Idle}});
    r.ReadEnum("_enemyAttackType", e._enemyAttackType,
               {{"Fist", EnemyAttackType::Fist}, {"Danda", EnemyAttackType::Danda}});
    r.Read("_fellowsToAlert", e._fellowsToAlert);
    r.Read("_doorKeys", e._doorKeys);
    r.Read("_canbeAlertedByOthers", e._canbeAlertedByOthers);
    r.Read("_canAlertFellows", e._canAlertFellows);
    r.Read("_sendDeathMessage", e._sendDeathMessage);
    r.Read("_enemyTakeDownLeftHand", e._enemyTakeDownLeftHand);
    r.Read("_enemyTakeDownRightHand", e._enemyTakeDownRightHand);
    r.Read("_takeDownCoordiantes", e._takeDownCoordiantes);
    r.Read("_danda", e._danda);
    r.Read("_enemyHealth", e._enemyHealth);
    r.Read("_punchDemage", e._punchDemage);
    r.Read("_batDemage", e._batDemage);
    r.Read("_navMeshWalkingSpeed", e._navMeshWalkingSpeed);
    r.Read("_navMeshRunningSpeed", e._navMeshRunningSpeed);
    r.Read("_animationWalkingSpeed", e._animationWalkingSpeed);
    r.Read("_animationRunningSpeed", e._animationRunningSpeed);
    r.Read("_minfaceValueforMovement", e._minfaceValueforMovement);
    r.Read("_normalRotationSpeed", e._normalRotationSpeed);
    r.Read("_enemyInSightRotationSpeed", e._enemyInSightRotationSpeed);
    r.Read("_enemyDestinationStopDistance", e._enemyDestinationStopDistance);
    r.Read("_enemyPatrollingPointWait", e._enemyPatrollingPointWait);
    r.Read("_loopPatrol", e._loopPatrol);
    r.Read("_patrollingPoints", e._patrollingPoints);
    r.Read("_enemySightMask", e._enemySightMask);
    r.Read("_enemySightAngle", e._enemySightAngle);
    r.Read("_repathingIntensityOffset", e._repathingIntensityOffset);
    r.Read("_enemyFOVTrigger", e._enemyFOVTrigger);
    r.Read("_fovZone", e._fovZone);
    r.Read("_enemyAttackIntensity", e._enemyAttackIntensity);
    r.Read("_enemyPunchDemage", e._enemyPunchDemage);
    r.Read("_fightingDistance", e._fightingDistance);
    r.Read("_enemyHitEffect", e._enemyHitEffect);
    r.Read("_playerSightedAudioClip", e._playerSightedAudioClip);
    r.Read("_enemyTakeHitClips", e._enemyTakeHitClips);
    r.Read("_enemyPunchSounds", e._enemyPunchSounds);
    r.Read("_enemyTakeHitAudioSouce", e._enemyTakeHitAudioSouce);
    r.Read("_generalEnemyAudioSource", e._generalEnemyAudioSource);
    r.Read("_objectToActivate", e._objectToActivate);
    r.Read("_objectsToDActivate", e._objectsToDActivate);
}

void ReadCamera(CCTV_Camera& c, engine::FieldReader& r) {
    r.Read("_fovSpriteRenderer", c._fovSpriteRenderer);
    r.Read("_cameraRotationComponent", c._cameraRotationComponent);
    r.Read("_enemiesToAlert", c._enemiesToAlert);
    r.Read("_cameraRotationSpeed", c._cameraRotationSpeed);
    r.Read("_normalColor", c._normalColor);
    r.Read("_enemyDetectedColor", c._enemyDetectedColor);
    r.Read("_indenpendentTriggerAlarm", c._indenpendentTriggerAlarm);
    r.Read("_camSightedLoseStatus", c._camSightedLoseStatus);
}

void ReadPoliceCar(PoliceCar& p, engine::FieldReader& r) {
    r.Read("_canTriggerAlarm", p._canTriggerAlarm);
    r.Read("_enemySightedColor", p._enemySightedColor);
    r.Read("_enemyReference", p._enemyReference);
    r.Read("_instantiationPoints", p._instantiationPoints);
    r.Read("_localRenderer", p._localRenderer);
    r.Read("_localTweenReference", p._localTweenReference);
    r.Read("_localAnimationComponent", p._localAnimationComponent);
}

void ReadMover(WaypointMover& m, engine::FieldReader& r) {
    r.Read("waypoints", m.waypoints);
    r.Read("speed", m.speed);
    r.Read("arriveDistance", m.arriveDistance);
    r.Read("loop", m.loop);
    r.Read("faceDirection", m.faceDirection);
}

void ReadDoor(DoorManager& d, engine::FieldReader& r) {
    r.ReadEnum("_lockType", d._lockType, {{"Classic", LockType::Classic}, {"Digital", LockType::Digital}});
    r.Read("_timeLimit", d._timeLimit);
    r.Read("_lockSpeed", d._lockSpeed);
    r.Read("_sendGameWinMessage", d._sendGameWinMessage);
    r.Read("_doorTweenReference", d._doorTweenReference);
    r.Read("_objectToActivate", d._objectToActivate);
    r.Read("_objectsToDActivate", d._objectsToDActivate);
}

void ReadClassicLock(ClassLockPicking& c, engine::FieldReader& r) {
    r.Read("_tweenReference", c._tweenReference);
    r.Read("_tweenLockReference", c._tweenLockReference);
    r.Read("_tweenRotatorReference", c._tweenRotatorReference);
    r.Read("_countDownTimerReference", c._countDownTimerReference);
    r.Read("_defaultPinHeight", c._defaultPinHeight);
    r.Read("_maxPinHeight", c._maxPinHeight);
    r.Read("_pinIncrementalValue", c._pinIncrementalValue);
    r.Read("_damping", c._damping);
    r.Read("_referenceObject", c._referenceObject);
    r.Read("_locks", c._locks);
    r.Read("_localPickLockClips", c._localPickLockClips);
    r.Read("_doorOpenSound", c._doorOpenSound);
}

void ReadPin(PickLocks& p, engine::FieldReader& r) {
    r.Read("_referenceTween", p._referenceTween);
    r.Read("_offset", p._offset);
}

void ReadKeypad(DigitalLock& d, engine::FieldReader& r) {
    r.Read("_passwordField", d._passwordField);
    r.Read("_triesCount", d._triesCount);
    r.Read("_countDownTimer", d._countDownTimer);
    r.Read("_combinations", d._combinations);
    r.Read("_lockButtonClick", d._lockButtonClick);
    r.Read("_accessGranted", d._accessGranted);
    r.Read("_accessDenied", d._accessDenied);
}

template <class T>
void Actions(engine::ComponentRegistry& registry,
             std::initializer_list<std::pair<const char*, void (T::*)()>> list) {
    for (const auto& [name, method] : list)
        registry.RegisterAction<T>(name, [m = method](T& target) { (target.*m)(); });
}

}  // namespace

void RegisterSecurityComponents(engine::ComponentRegistry& registry) {
    registry.Register<Enemy>("Enemy", &ReadEnemy);
    registry.Register<EnemyDomain>(
        "EnemyDomain", [](EnemyDomain& d, engine::FieldReader& r) { r.Read("_enemy", d._enemy); });
    registry.Register<CCTV_Camera>("CCTV_Camera", &ReadCamera);
    registry.Register<PoliceCar>("PoliceCar", &ReadPoliceCar);
    registry.Register<WaypointMover>("WaypointMover", &ReadMover);
    registry.Register<DoorManager>("DoorManager", &ReadDoor);
    registry.Register<ClassLockPicking>("ClassLockPicking", &ReadClassicLock);
    registry.Register<PickLocks>("PickLocks", &ReadPin);
    registry.Register<DigitalLock>("DigitalLock", &ReadKeypad);

    Actions<Enemy>(registry, {{"alert", &Enemy::alert}, {"resetAlert", &Enemy::resetAlert}});
    Actions<CCTV_Camera>(registry, {{"cameraSetup", &CCTV_Camera::cameraSetup}});
    Actions<ClassLockPicking>(registry, {{"containerTouched", &ClassLockPicking::containerTouched},
                                         {"disable", &ClassLockPicking::disable},
                                         {"openDoor", &ClassLockPicking::openDoor}});
    Actions<DigitalLock>(registry,
                         {{"OnBackSpace", &DigitalLock::OnBackSpace}, {"OnReturn", &DigitalLock::OnReturn}});
}

void RegisterSecurityAnimation(engine::AnimationSystem& animation) {
    animation.RegisterBehaviour("Sample", [](engine::Context&, const nlohmann::json&) {
        return std::unique_ptr<engine::StateMachineBehaviour>(std::make_unique<Sample>());
    });
}
