/*
 * Sets the player's IK goals during the animator's IK pass, choosing between gun aiming and the
 * take-down hold. It relies on the base-layer state that HandleAnimations captured in its Update
 * and on the guard that InputHandler currently refers to. The _takingDown flag it writes is what
 * makes InputHandler pin the player to the guard and what blocks new attacks.
 */
#include "game/player/IkHandler.h"

#include "engine/anim/Animator.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/player/AnimatorHashes.h"
#include "game/player/HandleAnimations.h"
#include "game/player/InputHandler.h"
#include "game/player/StateManager.h"
#include "game/security/Enemy.h"

namespace {

void DriveHand(engine::Animator& anim, engine::AvatarIKGoal goal, const engine::Transform* target,
               float weight) {
    // Leaving before the weights are set keeps the goal untouched when a grip or hold point is
    // missing.
    if (!target) return;
    anim.SetIKPositionWeight(goal, weight);
    anim.SetIKRotationWeight(goal, weight);
    anim.SetIKPosition(goal, target->Position());
    anim.SetIKRotation(goal, target->Rotation());
}

}  // namespace

void IkHandler::Start() {
    _anim = GetComponent<engine::Animator>();
    _states = GetComponent<StateManager>();
    _handleAnim = GetComponent<HandleAnimations>();
    _inputHandler = GetComponent<InputHandler>();
    _aimHelper = &Ctx().world->CreateGameObject(GetGameObject().Name() + " Aim Helper");
}

void IkHandler::OnAnimatorIK(int /*layerIndex*/) {
    if (!_anim || !_states) return;
    // The gun branch comes first and leaves _takingDown as it was; the flag changes only while no
    // gun is equipped.
    if (_states->_gunEquipped) {
        aimWithGun();
    } else if (_handleAnim && _handleAnim->_currentBaseState.IsName("Break Neck")) {
        _states->_takingDown = true;
        holdGuard();
    } else {
        // Clearing the flag on each pass outside the take-down state releases the player as soon
        // as the animation moves on.
        _states->_takingDown = false;
    }
}

void IkHandler::aimWithGun() {
    _anim->SetLookAtWeight(_lookWeight, _bodyWeight, _headWeight, _headWeight, _clampWeight);
    // The override, when set, replaces the shared look point for the whole pass.
    _anim->SetLookAtPosition(_overrideLookTarget ? _overrideLookTarget->Position() : _states->_lookPosition);
    DriveHand(*_anim, engine::AvatarIKGoal::LeftHand, _leftHandIkTarget, _leftHandIkWeight);
    DriveHand(*_anim, engine::AvatarIKGoal::RightHand, _rightHandIkTarget, _rightHandIkWeight);
}

void IkHandler::holdGuard() {
    const float left = _anim->GetFloat(AnimatorHashes::_leftHandIKWeight);
    const float right = _anim->GetFloat(AnimatorHashes::_rightHandIKWeight);
    // The guard is looked up on each pass; with none, no hand goal is set. That is why
    // InputHandler keeps its reference to the take-down target when the trigger is left.
    const Enemy* guard = _inputHandler ? _inputHandler->_enemyReference.Get() : nullptr;
    if (!guard) return;
    DriveHand(*_anim, engine::AvatarIKGoal::LeftHand, guard->_enemyTakeDownLeftHand, left);
    DriveHand(*_anim, engine::AvatarIKGoal::RightHand, guard->_enemyTakeDownRightHand, right);
}
