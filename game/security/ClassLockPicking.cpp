/*
 * Runs the pin-picking screen from taps, repeating ticks and a per-frame countdown. A door calls
 * init, activation resets the attempt, and a tap starts lift ticks that test pins until the height
 * limit, where lowering ticks take over and finally resume the slide. Enough set pins lead to
 * unlock, an expired countdown to alertGameOver; both set _localDecision, which stops the
 * countdown. On success the door is told only when disable runs.
 */
#include "game/security/ClassLockPicking.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/UILabel.h"
#include "game/level/Gamemanager.h"
#include "game/security/DoorManager.h"
#include "game/security/PickLocks.h"

#include <cstring>

namespace {
void SetObjectActive(engine::Component* c, bool active) {
    if (c) c->GetGameObject().SetActive(active);
}

// Euler angles read back in [0, 360); the pick's lift is a small signed angle, so a pick lowered
// a hair below its rest reads as negative rather than as nearly a full turn.
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }
}  // namespace

void ClassLockPicking::Awake() { _localPickingSource = GetComponent<engine::AudioSource>(); }

void ClassLockPicking::init(DoorManager* _ref, float countDownTime, float _pinSpeed) {
    _localDoorManager = _ref;
    // Assigned before the object is activated, because OnEnable copies _speed into the slide's
    // duration.
    _speed = _pinSpeed;
    GetGameObject().SetActive(true);
    _countDownTime = countDownTime;
}

void ClassLockPicking::OnEnable() {
    _localDecision = false;
    _pickCount = 0;
    _pinAnimations = true;
    // A finished attempt leaves the pick and the lock body inactive, so a reused screen has to
    // switch them on again.
    SetObjectActive(_tweenReference, true);
    SetObjectActive(_tweenLockReference, true);
    SetObjectActive(_tweenRotatorReference, true);
    if (_tweenReference) {
        _tweenReference->duration = _speed;
        _tweenReference->PlayForward();
    }
}

void ClassLockPicking::Update() {
    if (_localDecision) return;
    _countDownTime -= Ctx().time->DeltaTime();
    // Truncation ends the attempt once less than a full second remains: 1.0 still shows 1, while
    // 0.99 becomes 0 and fails.
    const int whole = static_cast<int>(_countDownTime);
    if (whole < 1) {
        showLabel(0);
        alertGameOver();
        return;
    }
    showLabel(whole);
}

void ClassLockPicking::showLabel(int wholeSeconds) {
    if (!_countDownTimerReference) return;
    char digits[16];
    const std::size_t n = Gamemanager::FormatCountdown(wholeSeconds, digits, sizeof digits);
    std::string& text = _countDownTimerReference->text;
    text.assign("Count Down:");
    text.append(digits, n);
}

void ClassLockPicking::OnDisable() {
    // The lift and lower ticks of a hidden screen would go on setting pins.
    CancelInvoke();
    _pickingStatus = false;
    if (_tweenReference) _tweenReference->GetTransform().SetEulerAngles({0, 0, 0});
    if (_tweenReference) _tweenReference->ResetToBeginning();
    if (_tweenLockReference) _tweenLockReference->ResetToBeginning();
    if (_tweenRotatorReference) _tweenRotatorReference->SetEnabled(false);
    for (PickLocks* pin : _locks) {
        if (!pin) continue;
        if (pin->_referenceTween) pin->_referenceTween->ResetToBeginning();
        // Clears the set flag so that the next attempt, which counts from zero again, can count
        // this pin.
        pin->_lockStatus = false;
    }
}

void ClassLockPicking::containerTouched() {
    // A tap during a lift or lowering starts no second one; it only reapplies the slide's current
    // enabled state.
    if (!_pickingStatus) {
        _pinAnimations = !_pinAnimations;
        _pickingStatus = true;
        // Scheduled before the first tick, so a first tick that already starts lowering
        // cancels the lift's repeats along with everything else.
        InvokeRepeating("tryLockPick", _damping, _damping, [this] { tryLockPick(); });
        tryLockPick();
    }
    if (_tweenReference) _tweenReference->SetEnabled(_pinAnimations);
}

void ClassLockPicking::tryLockPick() {
    if (!_tweenReference) return;
    engine::Transform& pick = _tweenReference->GetTransform();
    engine::Vec3 angles = pick.LocalEulerAngles();
    checkPinHit();
    // With the default values, a pick starting at 0 is raised at 0, 5, 10, 15 and 20, so it
    // nominally peaks at 25 before lowering starts.
    if (Signed(angles.z) <= _maxPinHeight) {
        angles.z += _pinIncrementalValue;
        pick.SetLocalEulerAngles(angles);
    } else {
        // Ends the lift's repeats before the lowering ones begin; together they would push the
        // pick in opposite directions.
        CancelInvoke();
        InvokeRepeating("restorePin", _damping, _damping, [this] { restorePin(); });
        restorePin();
    }
}

void ClassLockPicking::restorePin() {
    if (!_tweenReference) return;
    engine::Transform& pick = _tweenReference->GetTransform();
    // With the defaults and unrotated parents, five ticks bring the pick from 25 to 0 and the next
    // one ends the lowering.
    if (Signed(pick.EulerAnglesWorld().z) > _defaultPinHeight) {
        engine::Vec3 angles = pick.LocalEulerAngles();
        angles.z -= _pinIncrementalValue;
        pick.SetLocalEulerAngles(angles);
        return;
    }
    CancelInvoke();
    pick.SetEulerAngles({0, 0, 0});
    _pickingStatus = false;
    _pinAnimations = !_pinAnimations;
    _tweenReference->SetEnabled(_pinAnimations);
}

void ClassLockPicking::checkPinHit() {
    if (!_referenceObject) return;
    const float tipX = _referenceObject->Position().x;
    for (PickLocks* pin : _locks) {
        if (!pin || pin->_lockStatus) continue;
        const float pinX = pin->GetTransform().Position().x;
        // The window includes both ends: a pin at x = 2 with offset 0.5 accepts a tip from 1.5 to
        // 2.5.
        if (tipX >= pinX - pin->_offset && tipX <= pinX + pin->_offset) {
            pin->_lockStatus = true;
            pickLock(pin);
        }
    }
}

void ClassLockPicking::pickLock(PickLocks* pin) {
    _pickCount += 1;
    if (pin && pin->_referenceTween) pin->_referenceTween->PlayForward();
    if (_localPickingSource && !_localPickLockClips.empty()) {
        const int i = Ctx().random->Range(0, static_cast<int>(_localPickLockClips.size()));
        _localPickingSource->PlayOneShot(_localPickLockClips[static_cast<std::size_t>(i)]);
    }
    // The threshold is fixed at five whatever the length of _locks, so the scene needs at least
    // five pins.
    if (_pickCount > 4) unlock();
}

void ClassLockPicking::unlock() {
    // Stops Update's countdown, so the attempt cannot time out while the opening animation plays.
    _localDecision = true;
    SetObjectActive(_tweenReference, false);
    if (_tweenLockReference) _tweenLockReference->PlayForward();
    if (_tweenRotatorReference) _tweenRotatorReference->PlayForward();
    if (_localPickingSource && _doorOpenSound) _localPickingSource->PlayOneShot(_doorOpenSound);
}

void ClassLockPicking::disable() {
    SetObjectActive(_tweenLockReference, false);
    if (_localDoorManager) _localDoorManager->OnUnlockDoor();
    GetGameObject().SetActive(false);
}

void ClassLockPicking::openDoor() {
    if (_pickCount > 4) unlock();
}

void ClassLockPicking::alertGameOver() {
    _localDecision = true;
    if (_localDoorManager) _localDoorManager->OnGameOver();
    GetGameObject().SetActive(false);
}
