/*
 * Passes data both ways between the animator and StateManager once per frame. Update first reads
 * which attack is playing, then pushes crouch, copies the reload flag back, pushes aim, and sets
 * the locomotion floats last because they depend on the attack flag. handleWeapons and startReload
 * are called on demand and only fire triggers; their effect reaches the state through a later
 * Update.
 */
#include "game/player/HandleAnimations.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/player/AnimatorHashes.h"
#include "game/player/CharacterAudioManager.h"
#include "game/player/StateManager.h"

#include <cmath>

void HandleAnimations::Start() {
    setClassInstance();
    _states = GetComponent<StateManager>();
    setupAnimator();
}

void HandleAnimations::setClassInstance() { _instance = this; }

void HandleAnimations::setupAnimator() { _anim = GetComponent<engine::Animator>(); }

void HandleAnimations::Update() {
    if (!_states || !_anim) return;
    _currentBaseState = _anim->GetCurrentAnimatorStateInfo(0);
    const engine::AnimatorStateInfo attack = _anim->GetCurrentAnimatorStateInfo(3);
    // An attack counts as playing only in these three states of layer 3. The flag must be set
    // before handleLocomotion, which reads it in the same frame.
    _states->_fighting = attack.IsName("1") || attack.IsName("2") || attack.IsName("3");
    handleCrouching();
    // Reloading is owned by the animator and copied to the state, whereas aiming and crouching go
    // the other way.
    _states->_reloading = _anim->GetBool(AnimatorHashes::_reloading);
    _anim->SetBool(AnimatorHashes::_aim, _states->_aiming);
    handleLocomotion(Ctx().time->DeltaTime());
}

void HandleAnimations::handleCrouching() {
    if (_states->_crouching != _anim->GetBool(AnimatorHashes::_crouching))
        _anim->SetBool(AnimatorHashes::_crouching, _states->_crouching);
}

void HandleAnimations::handleLocomotion(float dt) {
    if (_states->_canRun) {
        // An attack holds the locomotion where it was.
        if (_states->_fighting) return;
        // Absolute values keep opposite inputs from cancelling, as 0.5 and -0.5 would. The sum
        // only tells moving from still; the parameter then aims for 0, 0.5 or 1.
        float forward = std::abs(_states->_horizontal) + std::abs(_states->_vertical);
        if (forward > 0) forward = (_states->_walk || _states->_aiming) ? 0.5f : 1.0f;
        _anim->SetFloat(AnimatorHashes::_forward, forward, kDampTime, dt);
    } else {
        // When running is off, the signed axes drive the two parameters separately, so backward
        // and sideways movement stay distinct.
        _anim->SetFloat(AnimatorHashes::_forward, _states->_vertical, kDampTime, dt);
        _anim->SetFloat(AnimatorHashes::_sideways, _states->_horizontal, kDampTime, dt);
    }
}

void HandleAnimations::handleWeapons() {
    if (!_states || !_anim) return;
    if (_states->_crouching || _states->_takingDown) return;
    if (_states->_batEquipped)
        _anim->SetTrigger(AnimatorHashes::_batCombo);
    else if (_states->_fistEquipped)
        _anim->SetTrigger(AnimatorHashes::_punchCombo);
}

void HandleAnimations::startReload() {
    if (!_states || _states->_reloading) return;
    if (_anim) _anim->SetTrigger(AnimatorHashes::_reload);
    if (_states->_audioManager) _states->_audioManager->playEffect(Effects::ReloadGun);
}
