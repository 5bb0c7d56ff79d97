/*
 * Turns player input into the shared StateManager, steers the camera's pivot, distance, shake and
 * field of view, and resolves contact with guards. The fixed step runs as a pipeline in which
 * early stages set fields such as _targetZ and _targetFOV that later stages ease toward. Trigger
 * callbacks run beside it: they decide whether a take-down is possible and land melee hits, using
 * the swing record that trackSwing keeps. _enemyReference links these parts, naming the guard that
 * the take-down code and the IK pass act on.
 */
#include "game/player/InputHandler.h"

#include "engine/anim/Animator.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/UISprite.h"
#include "game/level/Gamemanager.h"
#include "game/player/AnimatorHashes.h"
#include "game/player/Camera_Follow.h"
#include "game/player/HandleShooting.h"
#include "game/player/Joystick.h"
#include "game/player/PlayerGeneralFunctions.h"
#include "game/player/ShakeCamera.h"
#include "game/player/StateManager.h"
#include "game/security/Enemy.h"

// Set-up and hooks

void InputHandler::OnEnable() { _scriptReference = this; }

void InputHandler::Start() {
    if (Camera_Follow* rig = Camera_Follow::getInstance()) {
        _cameraProperties = rig;
        // Falls back to the first child in case the rig has not yet set its pivot.
        _camPivot = rig->_pivot ? rig->_pivot : rig->GetTransform().GetChild(0);
        _camTransform = _camPivot ? _camPivot->GetChild(0) : nullptr;
        if (_camTransform) {
            _shakeCamera = _camTransform->GetGameObject().GetComponentInChildren<ShakeCamera>(true);
            _mainCamera = _camTransform->GetGameObject().GetComponentInChildren<engine::Camera>(true);
        }
    }
    // The view starts at its normal width; easing in from 0 would punch a zoom on the first steps.
    _currentFOV = _targetFOV = _normalFOV;
    if (_mainCamera) _mainCamera->fieldOfView = _normalFOV;
    _states = GetComponent<StateManager>();
    _localAnimator = GetComponent<engine::Animator>();
    // Covers every layer but the player's own, so queries made with it do not stop at the player's
    // colliders. The state gets the same mask.
    _layerMask = engine::LayerMask{~engine::LayerMask::Of(GetGameObject().Layer()).value};
    if (_states) _states->_layerMask = _layerMask;
}

// The order matters: input is read before it is copied to the state, updateStates resets the
// camera targets before they are used, and the pivot moves before the collision ray is cast from
// it.
void InputHandler::FixedUpdate() {
    if (!_states) return;
    const float dt = Ctx().time->DeltaTime();
    readInput();
    trackSwing();
    updateStates();
    placePivot(dt);
    updateFootStepNoise(dt);
    updateShakeAndFOV(dt);
    updateCameraCollision(dt);
}

void InputHandler::Update() {
    // Repeated every frame so the player stays fixed to the guard for as long as the take-down
    // plays.
    if (_states && _states->_takingDown) snapToTakeDownPoint();
}

// The fixed-step pipeline

void InputHandler::readInput() {
    Gamemanager* manager = Gamemanager::_gameManagerInstance.Get();
    // This branch also skips the crouch key, so the stance cannot change while a lock is being
    // picked.
    if (manager && manager->_pickingLock) {
        // Kneeling at a lock: its screen covers the level, so no input walks the player off.
        _horizontal = 0;
        _vertical = 0;
    } else if (_currentInputMode == InputMode::Desktop) {
        _horizontal = Ctx().input->GetAxis("Horizontal");
        _vertical = Ctx().input->GetAxis("Vertical");
        if (Ctx().input->GetKeyDown(engine::KeyCode::C)) _states->_crouching = !_states->_crouching;
    } else {
        _horizontal = Joystick::_joyStickOutput.x;
        _vertical = Joystick::_joyStickOutput.y;
    }
    if (manager) {
        engine::GameObject* button = manager->_enemyTakeDownButton;
        // The button follows the flag but is switched only when the two differ.
        if (button && button->ActiveSelf() != _states->_canTakeDown) button->SetActive(_states->_canTakeDown);
    }
}

void InputHandler::updateStates() {
    _states->_canRun = !_states->_aiming;
    _states->_horizontal = _horizontal;
    _states->_vertical = _vertical;
    _states->_shoot = false;
    _targetZ = _cameraNormalZ;
    _targetFOV = _normalFOV;
}

void InputHandler::placePivot(float dt) {
    if (!_camPivot) return;
    // Entry 0 holds the standing pivot and entry 1 the crouching one; if the scene lacks the
    // entry, the pivot stays where it is.
    const std::size_t stance = _states->_crouching ? 1 : 0;
    if (stance >= _fovValuesHandler.size()) return;
    const CameraFOVHandler& h = _fovValuesHandler[stance];
    const engine::Vec3 current = _camPivot->LocalPosition();
    const engine::Vec3 target{current.x, h._yLimits, h._zlimits};
    // Only height and depth ease, since the target reuses the current x. A 0.02 s step closes 3%
    // of the remaining gap.
    _camPivot->SetLocalPosition(engine::Lerp(current, target, engine::Clamp(dt * 1.5f, 0.0f, 1.0f)));
}

void InputHandler::updateFootStepNoise(float dt) {
    float target = 0;
    if (_horizontal != 0 || _vertical != 0) {
        if (_states->_crouching)
            target = 0.3f;
        else if (_states->_walk)
            target = 0.5f;
        else
            target = 1.0f;
    }
    // The meter moves at one unit per second in either direction: from rest it takes 1 s to fill
    // at a run and 0.3 s to reach the crouching level.
    _walkingSound = engine::MoveTowards(_walkingSound, target, dt);
    if (_footStepsHandling) _footStepsHandling->SetFillAmount(_walkingSound);
}

void InputHandler::updateShakeAndFOV(float dt) {
    const HandleShooting* shooting = _states->_handleShooting;
    if (_states->_shoot && shooting && shooting->_currentBullts > 0) {
        _targetShake = _shakeRecoil;
        _targetFOV += 5;
    } else {
        _targetShake = (_horizontal != 0 || _vertical != 0) ? _shakeMovement : _shakeMin;
    }
    _currentShake = engine::Lerp(_currentShake, _targetShake, engine::Clamp(dt * 10, 0.0f, 1.0f));
    if (_shakeCamera) _shakeCamera->positionShakeSpeed = _currentShake;

    _currentFOV = engine::Lerp(_currentFOV, _targetFOV, engine::Clamp(dt * 5, 0.0f, 1.0f));
    if (_mainCamera) _mainCamera->fieldOfView = _currentFOV;
}

// Keeps the camera from going behind obstacles by casting from the pivot toward it, as far as the
// wanted distance, and easing its local z to the result.
void InputHandler::updateCameraCollision(float dt) {
    if (!_camPivot || !_camTransform) return;
    const engine::Vec3 origin = _camPivot->Position();
    engine::Vec3 direction = _camTransform->Position() - origin;
    // A vector this short has no usable direction to normalize.
    if (engine::SqrMagnitude(direction) < 1e-8f)
        // The camera sits on the pivot: look along the axis it slides on.
        direction = _camPivot->TransformDirection({0, 0, _targetZ < 0 ? -1.0f : 1.0f});
    direction = engine::Normalized(direction);

    engine::RaycastHit hit;
    const float reach = std::abs(_targetZ);
    if (Ctx().physics && Ctx().physics->Raycast(origin, direction, reach, _cameraDetectionMask, hit,
                                                engine::QueryTriggers::Ignore))
        _actualZ = -engine::Distance(origin, hit.point);
    else
        _actualZ = _targetZ;

    // At a 0.02 s step this covers 30% of the gap, so a camera at -4 with an obstacle at -2 goes
    // to -3.4 first.
    _currentZ = engine::Lerp(_currentZ, _actualZ, engine::Clamp(dt * 15, 0.0f, 1.0f));
    _camTransform->SetLocalPosition({0, 0, _currentZ});
}

// Take-downs

void InputHandler::snapToTakeDownPoint() {
    Enemy* guard = _enemyReference.Get();
    if (!guard) return;
    const engine::Transform& g = guard->GetTransform();
    // The stand point is an offset in the guard's own space, so it turns with the guard, and the
    // player takes on the guard's heading.
    GetTransform().SetPositionAndRotation(g.TransformPoint(guard->_takeDownCoordiantes), g.Rotation());
}

void InputHandler::takeingDownEnemy() {
    if (!_states || !_states->_canTakeDown || _states->_takingDown) return;
    Enemy* guard = _enemyReference.Get();
    if (!guard) return;
    // Remembered so that OnTriggerExit does not drop _enemyReference for this guard; the snapping
    // and the hand goals still need it.
    takeDownTarget_ = guard;
    snapToTakeDownPoint();
    if (_localAnimator) _localAnimator->SetTrigger(AnimatorHashes::_takeDown);
    guard->takeEnemyDown();
    // Refuses a second request until a later contact sets the flag again, and hides the button on
    // the next fixed step.
    _states->_canTakeDown = false;
}

void InputHandler::enemyTakenDown() {
    if (_states) _states->_canTakeDown = false;
    Invoke("resetenemyReference", 4, [this] { resetenemyReference(); });
}

void InputHandler::resetenemyReference() {}

// Works out the take-down chance afresh on each contact, so the flag follows the guard as it turns
// or notices the player. With several guards in reach, the last one reported sets both the
// reference and the flag.
void InputHandler::OnTriggerStay(engine::Collider& other) {
    if (!_states || !other.GetGameObject().CompareTag("Enemy")) return;
    Enemy* guard = other.GetComponentInParent<Enemy>();
    if (!guard) return;
    // A guard standing in reach is struck by a swing that starts there, not only by one it
    // walks into: the reach does not move with the swing.
    if (dynamic_cast<engine::CapsuleCollider*>(&other)) meleeContact(*guard);
    const engine::Vec3 lineStart =
        _playerLineCastPoint ? _playerLineCastPoint->Position() : GetTransform().Position();
    const engine::Transform& target = other.GetTransform();
    const bool behind = PlayerGeneralFunctions::canTakeDownEnemy(
        *Ctx().physics, _layerMask, "Enemy", lineStart, GetTransform().Position(), target.Forward(),
        target.Position(), kTakeDownThreshold);
    if (_enemyReference.Get() != guard) _enemyReference = guard;
    // Position alone is not enough: a guard who sees the player or is already dead cannot be taken
    // down.
    _states->_canTakeDown = behind && !guard->_playerInSight && !guard->_enemyDeath;
}

void InputHandler::OnTriggerExit(engine::Collider& other) {
    if (!_states || !other.GetGameObject().CompareTag("Enemy")) return;
    // A capsule leaving does not end the take-down chance; only the guard's other colliders do.
    if (dynamic_cast<engine::CapsuleCollider*>(&other)) return;
    Enemy* guard = other.GetComponentInParent<Enemy>();
    // A guard other than the current one may leave without affecting the chance on the one still
    // in reach.
    if (!guard || guard != _enemyReference.Get()) return;
    _states->_canTakeDown = false;
    if (guard != takeDownTarget_.Get()) _enemyReference = nullptr;
}

// Treats a layer as attacking whenever its current state is not named "Idle", so a new resting
// state under another name would count as a swing.
bool InputHandler::layerBusy(int layer) const {
    // A controller without the layer has no attack playing on it.
    if (!_localAnimator || layer >= _localAnimator->LayerCount()) return false;
    return !_localAnimator->GetCurrentAnimatorStateInfo(layer).IsName("Idle");
}

void InputHandler::OnTriggerEnter(engine::Collider& other) {
    if (!dynamic_cast<engine::CapsuleCollider*>(&other)) return;
    if (Enemy* guard = other.GetComponentInParent<Enemy>()) meleeContact(*guard);
}

// Keeps track of which swing is playing so that meleeContact can strike each guard once per swing.
// Layer 3 takes precedence when both attack layers are busy.
void InputHandler::trackSwing() {
    int layer = -1;
    if (layerBusy(3))
        layer = 3;
    else if (layerBusy(2))
        layer = 2;
    if (layer < 0) {
        // With no layer recorded, the next attack differs from the record and so starts with an
        // empty struck list.
        swingLayer_ = -1;
        struckCount_ = 0;
        return;
    }
    const engine::AnimatorStateInfo info = _localAnimator->GetCurrentAnimatorStateInfo(layer);
    // Another state, or the same one started again, is a new swing.
    if (layer != swingLayer_ || info.fullPathHash != swingState_ || info.normalizedTime < swingTime_) {
        swingLayer_ = layer;
        swingState_ = info.fullPathHash;
        struckCount_ = 0;
    }
    swingTime_ = info.normalizedTime;
}

// Reached from both the enter and stay callbacks, so the same guard is reported many times during
// one swing; the struck list lets only the first through.
void InputHandler::meleeContact(Enemy& guard) {
    // The contact may come in the step an attack starts, before the next fixed update sees it.
    trackSwing();
    if (swingLayer_ < 0) return;
    for (std::size_t i = 0; i < struckCount_; ++i)
        if (struck_[i].Get() == &guard) return;
    // Also keeps the write below inside the array.
    if (struckCount_ == kMaxStruck) return;  // more guards than one swing can reach
    struck_[struckCount_++] = &guard;
    // The number passed to hitEnemy matches the attack layer. Only a layer 3 hit also makes the
    // guard the current _enemyReference.
    if (swingLayer_ == 3) {
        _enemyReference = &guard;
        guard.hitEnemy(3);
    } else {
        guard.hitEnemy(2);
    }
}
